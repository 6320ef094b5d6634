#include "user/shell_listener.h"

namespace platform::user {
namespace {

std::function<void()>& listener() {
    static std::function<void()> l;
    return l;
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
