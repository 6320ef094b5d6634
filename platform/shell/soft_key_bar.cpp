/*
 * Puts a two-key bar at the bottom of the screen for a top-level window and turns key presses into
 * commands for it. The input filter finds the bar belonging to the window a key is meant for and
 * rewrites the message: a soft key becomes kPressSoftKey for the bar, and an overridden Back
 * becomes WM_HOTKEY for the parent or is dropped. The bar then sends WM_COMMAND to its parent, for
 * a drop-down key only after the popup has returned a choice. Bar::parent is the link the lookup
 * relies on.
 */
#include "shell/soft_key_bar.h"

#include "automation/window_tree.h"
#include "gdi/screen.h"
#include "kernel/utf.h"
#include "platform/gdi.h"
#include "platform/shell.h"
#include "shell/popup_menu.h"
#include "user/message_queue.h"
#include "user/paint.h"
#include "user/window_class.h"
#include "user/window_manager.h"
#include "user/window_object.h"

namespace platform::shell {
namespace {

constexpr UINT kPressSoftKey = WM_USER + 0x100;  // wParam: 0 left, 1 right

class Bar : public user::WindowObject {
  public:
    Bar(HWND window, DWORD) : window_(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_PAINT:
                return onPaint();
            case kPressSoftKey:
                return onPressSoftKey(wParam);
            case SHCMBM_OVERRIDEKEY:
                return onOverrideKey(static_cast<UINT>(wParam), lParam);
            case WM_NCDESTROY:
                return onNcDestroy();
            default:
                return DefWindowProcW(window_, message, wParam, lParam);
        }
    }

    HWND parent = nullptr;
    std::vector<SoftKey> keys;
    HMENU menu = nullptr;    // owned
    // Changed through SHCMBM_OVERRIDEKEY and read by the input filter; at zero, Back is delivered
    // like other keys.
    DWORD backOverride = 0;  // SHMBOF_ flags for Back

  private:
    LRESULT onPaint() {
        PAINTSTRUCT ps;
        RECT client;
        HDC dc = user::beginFilledPaint(window_, ps, client, RGB(0x30, 0x34, 0x3C));
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        // Further keys may be in the list but are not drawn; the first sits at the left and the
        // second at the right.
        for (size_t i = 0; i < keys.size() && i < 2; ++i) {
            RECT half{i == 0 ? 4 : client.right / 2, 0,
                      i == 0 ? client.right / 2 : client.right - 4, client.bottom};
            DrawTextW(dc, keys[i].label.c_str(), -1, &half,
                      (i == 0 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        EndPaint(window_, &ps);
        return 0;
    }

    // The command goes last: its handler may end the screen, and this bar with it.
    LRESULT onPressSoftKey(size_t index) {
        if (index >= keys.size()) {
            return 0;
        }
        // Key and parent are copied first, because the popup runs a message loop in which this bar
        // can be destroyed.
        SoftKey key = keys[index];
        HWND to = parent;
        UINT command = key.command;
        if (key.dropDown) {
            HMENU popup = GetSubMenu(menu, key.popup);
            // The popup opens on its own, not from an item of a menu: it is reported as
            // position 0, as a tracked popup is, whichever popup of the bar's menu it is.
            command = popup ? runPopupMenu(to, popup, 0, index == 1) : 0;
        }
        // Command 0 stands for a popup that is missing or was closed without a choice. The parent
        // is checked because it may have been destroyed while the popup was open.
        if (command && IsWindow(to)) {
            SendMessageW(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
        }
        return 0;
    }

    // lParam: the mask in the low word, the flags in the high word.
    LRESULT onOverrideKey(UINT key, LPARAM lParam) {
        if (key != VK_TBACK) {
            return FALSE;
        }
        DWORD mask = LOWORD(lParam), flags = HIWORD(lParam);
        // Only the bits in the mask change: with both flags set, a mask of SHMBOF_NOTIFY and no
        // flags clears that one and leaves SHMBOF_NODEFAULT.
        backOverride = (backOverride & ~mask) | (flags & mask);
        return TRUE;
    }

    LRESULT onNcDestroy() {
        // The menu is not attached to the window, so the bar has to destroy it itself.
        if (menu) {
            DestroyMenu(menu);
            menu = nullptr;
        }
        return 0;
    }

    HWND window_;
};

using Bars = user::WindowObjects<Bar>;

// The bar of a top-level window: an owned pop-up of the bar class.
HWND barOf(HWND topLevel) {
    for (HWND window : user::windows().zOrder()) {
        // Bars::of gives null for windows that are not bars, so those are passed over.
        if (const Bar* bar = Bars::of(window); bar && bar->parent == topLevel) {
            return window;
        }
    }
    return nullptr;
}

void describe(HWND window, const automation::DescribeOptions&,
              automation::WindowDescription& description) {
    std::vector<std::string> labels;
    // The window described is the bar itself, which is what softKeyLabels expects.
    for (const auto& label : softKeyLabels(window)) {
        labels.push_back(toUtf8(label));
    }
    description.softKeys = std::move(labels);
}

}  // namespace

HWND createSoftKeyBar(HWND parent, std::vector<SoftKey> keys, HMENU menu) {
    if (!user::findClass(u"softkeybar")) {
        user::WindowClass c;
        c.name = u"softkeybar";
        c.procedure = Bars::procedure;
        user::registerSystemClass(c);
        automation::registerDescriber(u"softkeybar", describe);
    }
    // WS_EX_NOACTIVATE here and SW_SHOWNA below keep the program's window active when its bar
    // appears.
    HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, u"softkeybar", u"", WS_POPUP, 0,
                               gdi::kScreenHeight - kSoftKeyBarHeight, gdi::kScreenWidth,
                               kSoftKeyBarHeight, parent, nullptr, nullptr, nullptr);
    if (!bar) {
        return nullptr;
    }
    Bar* state = Bars::of(bar);
    // The parent given may be a child window, but the filter looks bars up by top-level window,
    // and commands go there too.
    state->parent = user::windows().topLevelOf(parent);
    state->keys = std::move(keys);
    state->menu = menu;
    ShowWindow(bar, SW_SHOWNA);
    return bar;
}

std::vector<std::u16string> softKeyLabels(HWND bar) {
    std::vector<std::u16string> labels;
    if (const Bar* state = Bars::of(bar)) {
        for (const SoftKey& k : state->keys) {
            labels.push_back(k.label);
        }
    }
    return labels;
}

void installSoftKeyRouting() {
    // Returning false drops the message; returning true delivers it, as it came or as rewritten
    // here.
    user::queue().setInputFilter([](MSG& input) {
        if (input.message != WM_KEYDOWN && input.message != WM_KEYUP) {
            return true;
        }
        // Looked up anew for each key from the window it is meant for, so an open popup menu or
        // message box gets the keys for its own bar.
        HWND bar = barOf(user::windows().topLevelOf(input.hwnd));
        if (!bar) {
            return true;
        }
        UINT key = static_cast<UINT>(input.wParam);
        if (key == VK_TSOFT1 || key == VK_TSOFT2) {
            // The press alone triggers the command, so the release is dropped and does not reach
            // the program.
            if (input.message == WM_KEYUP) {
                return false;
            }
            input = MSG{bar, kPressSoftKey, key == VK_TSOFT1 ? 0u : 1u, 0, input.time, {0, 0}};
            return true;
        }
        const Bar& state = *Bars::of(bar);
        // Without SHMBOF_NODEFAULT Back stays an ordinary key. With it, Back is swallowed, or
        // turned into WM_HOTKEY if SHMBOF_NOTIFY is set as well.
        if (key == VK_TBACK && (state.backOverride & SHMBOF_NODEFAULT)) {
            if (!(state.backOverride & SHMBOF_NOTIFY)) {
                return false;
            }
            // Press and release, the release with MOD_KEYUP; the high word is the key.
            WORD modifiers = input.message == WM_KEYUP ? MOD_KEYUP : 0;
            // This is the layout SHSendBackToFocusWindow takes apart when a program hands Back on
            // to its focused control.
            input = MSG{state.parent, WM_HOTKEY, 0, MAKELPARAM(modifiers, VK_TBACK),
                        input.time,   {0, 0}};
            return true;
        }
        return true;
    });
}

}  // namespace platform::shell
