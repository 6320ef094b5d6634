/*
 * Hands out a handler as a base pointer; its class stays in an unnamed namespace, unnameable
 * elsewhere.
 */
#include "opaque_handler.h"

#include "platform/user.h"

namespace {

struct Counting final : Handler {
    LRESULT handle(UINT message, WPARAM wParam) override {
        return message == WM_USER ? static_cast<LRESULT>(wParam) + 1 : 0;
    }
};

}  // namespace

std::unique_ptr<Handler> makeCountingHandler() {
    return std::make_unique<Counting>();
}
