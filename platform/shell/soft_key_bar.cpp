#include "shell/soft_key_bar.h"

#include <map>

#include "automation/window_tree.h"
#include "gdi/screen.h"
#include "kernel/utf.h"
#include "platform/aygshell.h"
#include "platform/gdi.h"
#include "shell/popup_menu.h"
#include "user/message_queue.h"
#include "user/window_class.h"
#include "user/window_manager.h"

namespace platform::shell {
namespace {

constexpr UINT kPressSoftKey = WM_USER + 0x100;  // wParam: 0 left, 1 right

struct Bar {
    HWND parent = nullptr;
    std::vector<SoftKey> keys;
    HMENU menu = nullptr;
    DWORD backOverride = 0;  // SHMBOF_ flags for Back
};

std::map<HWND, Bar>& bars() {
    static std::map<HWND, Bar> b;
    return b;
}

HWND barOf(HWND topLevel) {
    for (const auto& [bar, state] : bars()) {
        if (state.parent == topLevel) {
            return bar;
        }
    }
    return nullptr;
}

void paintBar(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    SetBkColor(dc, RGB(0x30, 0x34, 0x3C));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    const Bar& bar = bars()[window];
    for (size_t i = 0; i < bar.keys.size() && i < 2; ++i) {
        RECT half{i == 0 ? 4 : client.right / 2, 0, i == 0 ? client.right / 2 : client.right - 4,
                  client.bottom};
        DrawTextW(dc, bar.keys[i].label.c_str(), -1, &half,
                  (i == 0 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(window, &ps);
}

void press(HWND window, size_t index) {
    auto it = bars().find(window);
    if (it == bars().end() || index >= it->second.keys.size()) {
        return;
    }
    SoftKey key = it->second.keys[index];
    HWND parent = it->second.parent;
    UINT command = key.command;
    if (key.dropDown) {
        HMENU popup = GetSubMenu(it->second.menu, key.popup);
        // The popup opens on its own, not from an item of a menu: it is reported as position
        // 0, as a tracked popup is, whichever popup of the bar's menu it is.
        command = popup ? runPopupMenu(parent, popup, 0, index == 1) : 0;
    }
    if (command && IsWindow(parent)) {
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    }
}

LRESULT barProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paintBar(window);
            return 0;
        case kPressSoftKey:
            press(window, wParam);
            return 0;
        case SHCMBM_OVERRIDEKEY:
            // lParam: the mask in the low word, the flags in the high word.
            if (wParam == VK_TBACK) {
                DWORD mask = LOWORD(lParam), flags = HIWORD(lParam);
                Bar& bar = bars()[window];
                bar.backOverride = (bar.backOverride & ~mask) | (flags & mask);
                return TRUE;
            }
            return FALSE;
        case WM_NCDESTROY:
            if (auto it = bars().find(window); it != bars().end()) {
                if (it->second.menu) {
                    DestroyMenu(it->second.menu);
                }
                bars().erase(it);
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void describe(HWND window, const automation::DescribeOptions&,
              automation::WindowDescription& description) {
    std::vector<std::string> labels;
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
        c.procedure = barProcedure;
        user::registerSystemClass(c);
        automation::registerDescriber(u"softkeybar", describe);
    }
    HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, u"softkeybar", u"", WS_POPUP, 0,
                               gdi::kScreenHeight - kSoftKeyBarHeight, gdi::kScreenWidth,
                               kSoftKeyBarHeight, parent, nullptr, nullptr, nullptr);
    if (!bar) {
        return nullptr;
    }
    bars()[bar] = Bar{user::windows().topLevelOf(parent), std::move(keys), menu, 0};
    ShowWindow(bar, SW_SHOWNA);
    return bar;
}

std::vector<std::u16string> softKeyLabels(HWND bar) {
    std::vector<std::u16string> labels;
    if (auto it = bars().find(bar); it != bars().end()) {
        for (const SoftKey& k : it->second.keys) {
            labels.push_back(k.label);
        }
    }
    return labels;
}

void installSoftKeyRouting() {
    user::queue().setInputFilter([](MSG& input) {
        if (input.message != WM_KEYDOWN && input.message != WM_KEYUP) {
            return true;
        }
        HWND bar = barOf(user::windows().topLevelOf(input.hwnd));
        if (!bar) {
            return true;
        }
        UINT key = static_cast<UINT>(input.wParam);
        if (key == VK_TSOFT1 || key == VK_TSOFT2) {
            if (input.message == WM_KEYUP) {
                return false;
            }
            input = MSG{bar, kPressSoftKey, key == VK_TSOFT1 ? 0u : 1u, 0, input.time, {0, 0}};
            return true;
        }
        const Bar& state = bars()[bar];
        if (key == VK_TBACK && (state.backOverride & SHMBOF_NODEFAULT)) {
            if (!(state.backOverride & SHMBOF_NOTIFY)) {
                return false;
            }
            // Press and release, the release with MOD_KEYUP; the high word is the key.
            WORD modifiers = input.message == WM_KEYUP ? MOD_KEYUP : 0;
            input = MSG{state.parent, WM_HOTKEY, 0, MAKELPARAM(modifiers, VK_TBACK),
                        input.time,   {0, 0}};
            return true;
        }
        return true;
    });
}

}  // namespace platform::shell
