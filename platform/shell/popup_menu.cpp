#include "shell/popup_menu.h"

#include <map>
#include <string>

#include "automation/window_tree.h"
#include "gdi/screen.h"
#include "kernel/utf.h"
#include "platform/gdi.h"
#include "shell/soft_key_bar.h"
#include "user/menus.h"
#include "user/modal_loop.h"
#include "user/window_class.h"
#include "user/window_manager.h"

namespace platform::shell {
namespace {

constexpr int kItemHeight = 17;
constexpr int kWidth = 132;

// While a menu is open its own soft keys stand in front of the screen's: the left one
// chooses the highlighted item as Action does, the right one closes the whole menu.
constexpr UINT kSelect = IDOK;
constexpr UINT kCancel = IDCANCEL;

enum class Outcome { Open, Chosen, Back, CloseAll };

struct Popup {
    std::vector<user::MenuItem> items;  // as they were when it opened
    int highlighted = 0;
    Outcome outcome = Outcome::Open;
    UINT chosen = 0;
    HWND owner = nullptr;
    bool right = true;
};

std::map<HWND, Popup>& popups() {
    static std::map<HWND, Popup> p;
    return p;
}

bool selectable(const user::MenuItem& item) {
    return !item.separator;
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    SetBkColor(dc, GetSysColor(COLOR_WINDOWFRAME));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    RECT inside{1, 1, client.right - 1, client.bottom - 1};
    SetBkColor(dc, GetSysColor(COLOR_MENU));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &inside, nullptr, 0, nullptr);
    SetBkMode(dc, TRANSPARENT);
    const Popup& p = popups()[window];
    int number = 0, y = 1;
    for (size_t i = 0; i < p.items.size(); ++i) {
        const user::MenuItem& item = p.items[i];
        if (item.separator) {
            POINT line[2] = {{4, y + 2}, {client.right - 4, y + 2}};
            Polyline(dc, line, 2);
            y += 5;
            continue;
        }
        RECT row{1, y, client.right - 1, y + kItemHeight};
        bool lit = static_cast<int>(i) == p.highlighted;
        if (lit) {
            SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
        }
        SetTextColor(dc, item.grayed ? GetSysColor(COLOR_GRAYTEXT)
                                     : GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        std::u16string text =
            std::u16string(1, static_cast<char16_t>(u'0' + (++number % 10))) + u" " + item.text;
        RECT label{row.left + 4, row.top, row.right - 12, row.bottom};
        DrawTextW(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (item.popup) {
            RECT arrow{row.right - 12, row.top, row.right - 2, row.bottom};
            DrawTextW(dc, u">", 1, &arrow, DT_SINGLELINE | DT_VCENTER);
        }
        y += kItemHeight;
    }
    EndPaint(window, &ps);
}

int height(const std::vector<user::MenuItem>& items) {
    int h = 2;
    for (const auto& item : items) {
        h += item.separator ? 5 : kItemHeight;
    }
    return h;
}

UINT run(HWND owner, HMENU menu, int index, bool right, int depth);

void move(Popup& p, int step) {
    int n = static_cast<int>(p.items.size());
    for (int tries = 0; tries < n; ++tries) {
        p.highlighted = (p.highlighted + step + n) % n;  // wraps at both ends
        if (selectable(p.items[static_cast<size_t>(p.highlighted)])) {
            return;
        }
    }
}

// Action, Right or a digit on an item: a popup opens one level deeper, a command is chosen.
void activate(HWND window, Popup& p, int index, bool byRight, int depth) {
    const user::MenuItem item = p.items[static_cast<size_t>(index)];
    if (item.grayed) {
        return;
    }
    if (item.popup) {
        UINT chosen = run(p.owner, item.popup, index, p.right, depth + 1);
        Popup& again = popups()[window];
        if (chosen) {
            again.outcome = Outcome::Chosen;
            again.chosen = chosen;
        } else if (popups()[window].outcome == Outcome::CloseAll) {
            again.outcome = Outcome::CloseAll;
        }
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    if (!byRight) {
        p.outcome = Outcome::Chosen;
        p.chosen = item.id;
    }
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = popups().find(window);
    if (it == popups().end()) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    Popup& p = it->second;
    int depth = static_cast<int>(GetWindowLongW(window, GWL_USERDATA));
    switch (message) {
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_KEYDOWN: {
            UINT key = static_cast<UINT>(wParam);
            if (key == VK_UP || key == VK_DOWN) {
                move(p, key == VK_DOWN ? 1 : -1);
                InvalidateRect(window, nullptr, TRUE);
            } else if (key == VK_RETURN || key == VK_RIGHT) {
                activate(window, p, p.highlighted, key == VK_RIGHT, depth);
            } else if (key == VK_LEFT || key == VK_TBACK) {
                p.outcome = Outcome::Back;
            } else if (key >= '1' && key <= '9') {
                int wanted = static_cast<int>(key - '0'), number = 0;
                for (size_t i = 0; i < p.items.size(); ++i) {
                    if (selectable(p.items[i]) && ++number == wanted) {
                        p.highlighted = static_cast<int>(i);
                        activate(window, popups()[window], static_cast<int>(i), false, depth);
                        break;
                    }
                }
            }
            return 0;
        }
        case WM_COMMAND:
            // The menu's own soft keys.
            if (LOWORD(wParam) == kSelect) {
                activate(window, p, p.highlighted, false, depth);
            } else if (LOWORD(wParam) == kCancel) {
                p.outcome = Outcome::CloseAll;
            }
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void describe(HWND window, const automation::DescribeOptions&,
              automation::WindowDescription& description) {
    auto it = popups().find(window);
    if (it == popups().end()) {
        return;
    }
    std::vector<automation::MenuItemDescription> items;
    for (size_t i = 0; i < it->second.items.size(); ++i) {
        const auto& item = it->second.items[i];
        if (!item.separator) {
            items.push_back({toUtf8(item.text), static_cast<int>(item.id), !item.grayed,
                             static_cast<int>(i) == it->second.highlighted});
        }
    }
    description.menuItems = std::move(items);
}

UINT run(HWND owner, HMENU menu, int index, bool right, int depth) {
    user::Menu* m = user::menuOf(menu);
    if (!m || m->items.empty()) {
        return 0;
    }
    // The owner sets the items' states now; the popup keeps them while it is open.
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(static_cast<WORD>(index), 0));
    if (!user::findClass(u"popupmenu")) {
        user::WindowClass c;
        c.name = u"popupmenu";
        c.procedure = procedure;
        user::registerSystemClass(c);
        automation::registerDescriber(u"popupmenu", describe);
    }
    Popup p;
    p.items = m->items;
    p.owner = owner;
    p.right = right;
    p.highlighted = -1;
    move(p, 1);
    int h = height(p.items);
    int left = right ? gdi::kScreenWidth - kWidth - depth * 8 : depth * 8;
    int top = gdi::kScreenHeight - kSoftKeyBarHeight - h - depth * 8;
    HWND window = CreateWindowExW(0, u"popupmenu", u"", WS_POPUP, left, top, kWidth, h, owner,
                                  nullptr, nullptr, nullptr);
    popups()[window] = std::move(p);
    SetWindowLongW(window, GWL_USERDATA, depth);
    createSoftKeyBar(window, {{kSelect, u"Select"}, {kCancel, u"Cancel"}}, nullptr);
    HWND focusBefore = GetFocus();
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    // The popup's own loop: timers and everything else keep being delivered.
    auto end = user::runModalLoop(
        [window] { return !IsWindow(window) || popups()[window].outcome != Outcome::Open; });
    if (end != user::LoopEnd::Finished) {
        popups()[window].outcome = Outcome::CloseAll;
    }
    Popup result = popups()[window];
    popups().erase(window);
    DestroyWindow(window);
    if (IsWindow(focusBefore)) {
        SetFocus(focusBefore);
    }
    if (result.outcome == Outcome::CloseAll && depth > 0) {
        // Tells the level above to close as well.
        for (auto& [w, above] : popups()) {
            if (GetWindowLongW(w, GWL_USERDATA) == depth - 1) {
                above.outcome = Outcome::CloseAll;
            }
        }
    }
    return result.outcome == Outcome::Chosen ? result.chosen : 0;
}

}  // namespace

UINT runPopupMenu(HWND owner, HMENU menu, int index, bool right) {
    return run(owner, menu, index, right, 0);
}

}  // namespace platform::shell
