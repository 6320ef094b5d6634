/*
 * Shows a menu as a numbered list and blocks until the user chooses, steps back or closes it. Each
 * level is one window with its own modal loop in run; keys and soft keys only set that window's
 * outcome, which ends the loop. An item with a nested popup calls run again from inside the
 * message handler, so the open levels sit on the call stack. The result of each level tells the
 * one above whether to go on or to end as well, and runPopupMenu turns the last one into a command
 * or 0.
 */
#include "shell/popup_menu.h"

#include <string>

#include "automation/window_tree.h"
#include "gdi/screen.h"
#include "kernel/utf.h"
#include "platform/gdi.h"
#include "shell/soft_key_bar.h"
#include "user/menus.h"
#include "user/modal_loop.h"
#include "user/paint.h"
#include "user/window_class.h"
#include "user/window_manager.h"
#include "user/window_object.h"

namespace platform::shell {
namespace {

constexpr int kItemHeight = 17;
constexpr int kWidth = 132;

// While a menu is open its own soft keys stand in front of the screen's: the left one
// chooses the highlighted item as Action does, the right one closes the whole menu.
constexpr UINT kSelect = IDOK;
constexpr UINT kCancel = IDCANCEL;

// Open keeps the loop running. Back ends one level and leaves the one above open, while Chosen and
// CloseAll are copied upwards and end every level.
enum class Outcome { Open, Chosen, Back, CloseAll };

struct Result {
    // The default is CloseAll, so a popup that could not be made, or that vanished with its owner,
    // closes the levels above it too.
    Outcome outcome = Outcome::CloseAll;
    UINT chosen = 0;
};

// Declared ahead because Popup::activate calls it for nested popups.
Result run(HWND owner, HMENU menu, int index, bool right, int depth);

// Only separators are passed over. A grayed item can be highlighted and takes a number, but
// activate ignores it.
bool selectable(const user::MenuItem& item) {
    return !item.separator;
}

// The 2 is the one-pixel frame at top and bottom. The row heights must match the steps of y in
// onPaint: three items and a separator give 2 + 3 * 17 + 5 = 58.
int height(const std::vector<user::MenuItem>& items) {
    int h = 2;
    for (const auto& item : items) {
        h += item.separator ? 5 : kItemHeight;
    }
    return h;
}

class Popup : public user::WindowObject {
  public:
    Popup(HWND window, DWORD) : window_(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_PAINT:
                return onPaint();
            case WM_KEYDOWN:
                return onKeyDown(static_cast<UINT>(wParam));
            case WM_COMMAND:
                return onCommand(LOWORD(wParam));
            // Asks dialog keyboard handling to pass on all keys, so that arrows and Action reach
            // onKeyDown and are not used to move between controls.
            case WM_GETDLGCODE:
                return DLGC_WANTALLKEYS;
            case WM_ACTIVATE:
                return onActivate(LOWORD(wParam));
            default:
                return DefWindowProcW(window_, message, wParam, lParam);
        }
    }

    // Set once it is made; the items are as they were when it opened.
    void open(std::vector<user::MenuItem> items, HWND owner, bool right, int depth) {
        items_ = std::move(items);
        owner_ = owner;
        right_ = right;
        depth_ = depth;
        // Starting at -1, the first step lands on index 0, so the first item that is not a
        // separator is highlighted.
        highlighted_ = -1;
        move(1);
    }

    Result result() const { return Result{outcome_, chosen_}; }
    bool ended() const { return outcome_ != Outcome::Open; }
    // For a loop that ended without the user's doing; it overrides whatever outcome was there.
    void closeAll() { outcome_ = Outcome::CloseAll; }

    // Separators are left out, so positions in the list can differ from those in items_; the
    // highlight is still compared by index in items_.
    std::vector<automation::MenuItemDescription> describe() const {
        std::vector<automation::MenuItemDescription> out;
        for (size_t i = 0; i < items_.size(); ++i) {
            const auto& item = items_[i];
            if (!item.separator) {
                out.push_back({toUtf8(item.text), static_cast<int>(item.id), !item.grayed,
                               item.checked, static_cast<int>(i) == highlighted_});
            }
        }
        return out;
    }

  private:
    // Tries each item at most once, so a menu of nothing but separators cannot loop for ever.
    // Adding n keeps the remainder from going negative: with four items, up from 0 gives (0 - 1 +
    // 4) % 4 = 3.
    void move(int step) {
        int n = static_cast<int>(items_.size());
        for (int tries = 0; tries < n; ++tries) {
            highlighted_ = (highlighted_ + step + n) % n;  // wraps at both ends
            if (selectable(items_[static_cast<size_t>(highlighted_)])) {
                return;
            }
        }
    }

    // Action, Right or a digit on an item: a popup opens one level deeper, a command is
    // chosen. A deeper popup closed with a soft key closes this one too.
    void activate(int index, bool byRight) {
        const user::MenuItem item = items_[static_cast<size_t>(index)];
        if (item.grayed) {
            return;
        }
        if (item.popup) {
            // Set before the nested popup is shown, since showing it deactivates this window and
            // onActivate would otherwise close the menu.
            deeperOpen_ = true;
            // Blocks here until the nested level ends. The index is passed on so that the owner
            // learns which item the popup belongs to.
            Result deeper = run(owner_, item.popup, index, right_, depth_ + 1);
            deeperOpen_ = false;
            // After Back nothing is copied: outcome_ stays Open and this level goes on with the
            // same item highlighted.
            if (deeper.outcome == Outcome::Chosen || deeper.outcome == Outcome::CloseAll) {
                outcome_ = deeper.outcome;
                chosen_ = deeper.chosen;
            }
            InvalidateRect(window_, nullptr, TRUE);
            return;
        }
        // Right only opens nested popups; on a plain command it does nothing.
        if (!byRight) {
            outcome_ = Outcome::Chosen;
            chosen_ = item.id;
        }
    }

    LRESULT onKeyDown(UINT key) {
        if (key == VK_UP || key == VK_DOWN) {
            move(key == VK_DOWN ? 1 : -1);
            InvalidateRect(window_, nullptr, TRUE);
        } else if (key == VK_RETURN || key == VK_RIGHT) {
            activate(highlighted_, key == VK_RIGHT);
        } else if (key == VK_LEFT || key == VK_TBACK) {
            // Closes just this level. At the outermost one that leaves no choice, and runPopupMenu
            // returns 0.
            outcome_ = Outcome::Back;
        } else if (key >= '1' && key <= '9') {
            int wanted = static_cast<int>(key - '0'), number = 0;
            for (size_t i = 0; i < items_.size(); ++i) {
                // The test order matters: a separator fails first and does not raise the number.
                // For A, separator, B, C the key 3 reaches C at index 3. Grayed items are counted,
                // which keeps the keys in step with the painted numbers.
                if (selectable(items_[i]) && ++number == wanted) {
                    // The highlight moves before activating, so that it is on this item if a
                    // nested popup opens and is then left with Back.
                    highlighted_ = static_cast<int>(i);
                    activate(static_cast<int>(i), false);
                    break;
                }
            }
        }
        return 0;
    }

    // A window raised over the menu takes the keys from it: the menu can no longer be reached,
    // and closes as its Cancel key would close it. Its own deeper menu taking them is no loss.
    LRESULT onActivate(WORD state) {
        // An outcome already set is kept: a choice just made must not turn into CloseAll when the
        // window loses activation while closing.
        if (state == WA_INACTIVE && !deeperOpen_ && outcome_ == Outcome::Open) {
            outcome_ = Outcome::CloseAll;
            PostMessageW(window_, WM_NULL, 0, 0);  // wakes its loop to see it
        }
        return 0;
    }

    // The menu's own soft keys.
    LRESULT onCommand(UINT command) {
        if (command == kSelect) {
            activate(highlighted_, false);
        } else if (command == kCancel) {
            outcome_ = Outcome::CloseAll;
        }
        return 0;
    }

    LRESULT onPaint() {
        PAINTSTRUCT ps;
        RECT client;
        // The whole window is filled with the frame colour and then all but its outer pixel with
        // the menu colour, which leaves the border.
        HDC dc = user::beginFilledPaint(window_, ps, client, GetSysColor(COLOR_WINDOWFRAME));
        RECT inside{1, 1, client.right - 1, client.bottom - 1};
        SetBkColor(dc, GetSysColor(COLOR_MENU));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &inside, nullptr, 0, nullptr);
        SetBkMode(dc, TRANSPARENT);
        int number = 0, y = 1;
        for (size_t i = 0; i < items_.size(); ++i) {
            const user::MenuItem& item = items_[i];
            if (item.separator) {
                // The line lies in the middle of the separator's 5 pixels.
                POINT line[2] = {{4, y + 2}, {client.right - 4, y + 2}};
                Polyline(dc, line, 2);
                y += 5;
                continue;
            }
            RECT row{1, y, client.right - 1, y + kItemHeight};
            bool lit = static_cast<int>(i) == highlighted_;
            if (lit) {
                SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
                ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
            }
            SetTextColor(dc, item.grayed ? GetSysColor(COLOR_GRAYTEXT)
                                         : GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
            // Separators do not reach this count, so the first nine numbers are the digits
            // onKeyDown accepts.
            std::u16string text =
                std::u16string(1, static_cast<char16_t>(u'0' + (++number % 10))) + u" " + item.text;
            // The last 12 pixels of the row are kept for the mark, so a long label is cut before
            // it.
            RECT label{row.left + 4, row.top, row.right - 12, row.bottom};
            DrawTextW(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (item.popup || item.checked) {
                RECT mark{row.right - 12, row.top, row.right - 2, row.bottom};
                // One mark fits, and the arrow of a nested popup goes before the check mark.
                DrawTextW(dc, item.popup ? u">" : u"\u2713", 1, &mark, DT_SINGLELINE | DT_VCENTER);
            }
            y += kItemHeight;
        }
        EndPaint(window_, &ps);
        return 0;
    }

    HWND window_;
    std::vector<user::MenuItem> items_;
    int highlighted_ = -1;
    Outcome outcome_ = Outcome::Open;
    UINT chosen_ = 0;
    HWND owner_ = nullptr;
    bool right_ = true;
    int depth_ = 0;
    bool deeperOpen_ = false;
};

using Popups = user::WindowObjects<Popup>;

void describe(HWND window, const automation::DescribeOptions&,
              automation::WindowDescription& description) {
    if (const Popup* popup = Popups::of(window)) {
        description.menuItems = popup->describe();
    }
}

// Runs one level from creation to destruction. A menu that is missing or empty counts as Back, so
// an item leading to it does nothing and the level above stays open.
Result run(HWND owner, HMENU menu, int index, bool right, int depth) {
    user::Menu* m = user::menuOf(menu);
    if (!m || m->items.empty()) {
        return Result{Outcome::Back, 0};
    }
    // The owner sets the items' states now; the popup keeps them while it is open.
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(static_cast<WORD>(index), 0));
    if (!user::findClass(u"popupmenu")) {
        user::WindowClass c;
        c.name = u"popupmenu";
        c.procedure = Popups::procedure;
        user::registerSystemClass(c);
        automation::registerDescriber(u"popupmenu", describe);
    }
    m = user::menuOf(menu);  // the owner may have changed or destroyed it
    if (!m || m->items.empty()) {
        return Result{Outcome::Back, 0};
    }
    int h = height(m->items);
    // Each level moves 8 pixels away from its side of the screen and 8 pixels up, so the edges of
    // the levels below stay visible. The outermost one rests on the soft-key bar.
    int left = right ? gdi::kScreenWidth - kWidth - depth * 8 : depth * 8;
    int top = gdi::kScreenHeight - kSoftKeyBarHeight - h - depth * 8;
    HWND window = CreateWindowExW(0, u"popupmenu", u"", WS_POPUP, left, top, kWidth, h, owner,
                                  nullptr, nullptr, nullptr);
    // Held: the popup is destroyed with its owner should that end while it is open.
    std::shared_ptr<Popup> popup = Popups::held(window);
    if (!popup) {
        return Result{};
    }
    // The item list is passed by value, so changes the owner makes to the menu while it is open do
    // not reach the popup.
    popup->open(m->items, owner, right, depth);
    // This bar belongs to the popup, so Select and Cancel arrive in Popup::onCommand and not at
    // the owner.
    createSoftKeyBar(window, {{kSelect, u"Select"}, {kCancel, u"Cancel"}}, nullptr);
    // Read before the popup takes the focus. For a nested level this is the popup above, which
    // gets the keys back when this one ends.
    HWND focusBefore = GetFocus();
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    // The popup's own loop: timers and everything else keep being delivered.
    if (user::runModalLoop([&] { return !IsWindow(window) || popup->ended(); }) !=
        user::LoopEnd::Finished) {
        popup->closeAll();
    }
    // The outcome counts only while the window exists; a popup destroyed with its owner must not
    // deliver a command.
    Result result = IsWindow(window) ? popup->result() : Result{};
    DestroyWindow(window);
    if (IsWindow(focusBefore)) {
        SetFocus(focusBefore);
    }
    return result;
}

}  // namespace

// Every way of closing without a choice becomes 0, which onPressSoftKey takes as nothing to send.
UINT runPopupMenu(HWND owner, HMENU menu, int index, bool right) {
    Result result = run(owner, menu, index, right, 0);
    return result.outcome == Outcome::Chosen ? result.chosen : 0;
}

}  // namespace platform::shell
