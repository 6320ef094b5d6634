/*
 * Holds one callback per device and runs it synchronously on notification; setting another
 * replaces it, and an empty one makes notifyShell do nothing.
 */
#include "user/shell_listener.h"
#include "kernel/device_services.h"

namespace platform::user {
namespace {

struct ShellListener {
    std::function<void()> listener;
};

std::function<void()>& listener() {
    return device().get<ShellListener>().listener;
}

}  // namespace

void setShellListener(std::function<void()> l) {
    listener() = std::move(l);
}

void notifyShell() {
    if (listener()) {
        listener()();
    }
}

}  // namespace platform::user
