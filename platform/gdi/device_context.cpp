#include "gdi/device_context.h"

#include <memory>
#include <unordered_map>

namespace platform::gdi {
namespace {

struct Contexts {
    std::unordered_map<HDC, std::unique_ptr<DeviceContext>> open;
    ULONG_PTR next = 0x10000;
};

Contexts& contexts() {
    static Contexts instance;
    return instance;
}

}  // namespace

HDC createContext(HWND window, POINT origin, RECT clip, bool fromPaint) {
    Contexts& c = contexts();
    HDC dc = reinterpret_cast<HDC>(c.next);
    c.next += 4;
    c.open.emplace(dc,
                   std::make_unique<DeviceContext>(DeviceContext{window, origin, clip, fromPaint}));
    return dc;
}

DeviceContext* contextOf(HDC dc) {
    auto it = contexts().open.find(dc);
    return it == contexts().open.end() ? nullptr : it->second.get();
}

bool releaseContext(HDC dc) {
    return contexts().open.erase(dc) > 0;
}

void resetContexts() {
    contexts().open.clear();
}

}  // namespace platform::gdi
