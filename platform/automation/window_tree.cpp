/*
 * Builds a snapshot of the device's windows: currentTree goes through the top-level windows in
 * z-order, and describe recurses into the children of each. The fields shared by all windows are
 * filled first, then a describer registered for the window's class name can add to them or change
 * them. The describers are kept in the device object, and one registered after a snapshot shows
 * only in later ones.
 */
#include "automation/window_tree.h"

#include <map>

#include "controls/edit/edit_control.h"
#include "kernel/device_services.h"
#include "kernel/utf.h"
#include "user/cursor.h"
#include "user/window_area.h"
#include "user/window_class.h"
#include "user/window_manager.h"

namespace platform::automation {
namespace {

// Registered with their window classes, which are the device's.
struct Describers {
    std::map<std::u16string, Describer> byClass;
};

std::map<std::u16string, Describer>& describers() {
    return device().get<Describers>().byClass;
}

// The handle must still be known to the window manager, as its window is used straight away; both
// callers look it up just before.
WindowDescription describe(HWND handle, bool topLevel, const DescribeOptions& options) {
    user::Window* w = user::windows().find(handle);
    WindowDescription d;
    d.topLevel = topLevel;
    d.className = toUtf8(w->windowClass->name);
    d.text = toUtf8(w->text);
    d.id = w->id;
    d.rect = user::windowScreenRect(handle);
    d.visible = IsWindowVisible(handle) != FALSE;
    d.enabled = !(w->style & WS_DISABLED);
    d.focused = user::windows().focus == handle;
    d.minimised = w->minimized;
    d.foreground = topLevel && GetForegroundWindow() == handle;
    if (auto it = describers().find(w->windowClass->name); it != describers().end()) {
        it->second(handle, options, d);
    }
    // Loops over a copy and looks each child up again, since a describer may run code that changes
    // the list or destroys a window.
    for (HWND child : std::vector<HWND>(w->children)) {
        if (user::windows().find(child)) {
            d.children.push_back(describe(child, false, options));
        }
    }
    return d;
}

}  // namespace

void registerDescriber(const std::u16string& className, Describer describer) {
    describers()[className] = std::move(describer);
}

TreeDescription currentTree(const DescribeOptions& options) {
    TreeDescription tree;
    tree.waitCursor = user::waitCursorShown();
    tree.inputMode = toUtf8(controls::titleModeOf(GetFocus()));
    // A copy: describing a list asks its parent for owner-data texts.
    for (HWND top : std::vector<HWND>(user::windows().zOrder())) {
        if (user::windows().find(top)) {
            tree.windows.push_back(describe(top, true, options));
        }
    }
    return tree;
}

}  // namespace platform::automation
