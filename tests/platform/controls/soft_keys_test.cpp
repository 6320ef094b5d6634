// The soft-key bar, its popups and message boxes, driven by keys on a demo screen.
#include <gtest/gtest.h>

#include "../user/user_test.h"
#include "automation/window_tree.h"
#include "platform/module.h"
#include "platform/shell.h"
#include "runtime/close_request.h"
#include "shell/soft_key_bar.h"
#include "testing/demo_resources.h"
#include "testing/dialog_template_builder.h"
#include "user/window_class.h"
#include "user/window_manager.h"

namespace platform::testing {
namespace {

struct Event {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Event> events;
HWND bar = nullptr;
int boxAnswer = 0;
bool destroyOnCommand = false;  // the screen ends itself from the command, at once
bool destroyMenuOnInit = false;

INT_PTR CALLBACK demoScreen(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLGFULLSCREEN};
            SHInitDialog(&init);
            SHMENUBARINFO mb{sizeof(SHMENUBARINFO),
                             dialog,
                             0,
                             1,
                             reinterpret_cast<HINSTANCE>(GetWindowLongW(dialog, GWL_HINSTANCE)),
                             0,
                             0,
                             nullptr};
            if (!SHCreateMenuBar(&mb)) {
                EndDialog(dialog, -5);
                return FALSE;
            }
            bar = mb.hwndMB;
            SendMessageW(
                bar, SHCMBM_OVERRIDEKEY, VK_TBACK,
                MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
            SetTimer(dialog, 1, 5000, nullptr);
            return TRUE;
        }
        case WM_INITMENUPOPUP:
            events.push_back({message, wParam, lParam});
            if (destroyMenuOnInit) {
                DestroyMenu(reinterpret_cast<HMENU>(wParam));
                return TRUE;
            }
            EnableMenuItem(reinterpret_cast<HMENU>(wParam), 40002, MF_BYCOMMAND | MF_GRAYED);
            return TRUE;
        case WM_TIMER:
        case WM_HOTKEY:
            events.push_back({message, wParam, lParam});
            return TRUE;
        case WM_COMMAND:
            events.push_back({message, wParam, lParam});
            if (destroyOnCommand) {
                DestroyWindow(dialog);
                return TRUE;
            }
            if (LOWORD(wParam) == 40001) {
                boxAnswer = MessageBoxW(dialog, u"Delete selected SMS schedule?", u"CONFIRM DELETE",
                                        MB_ICONQUESTION | MB_YESNO);
            }
            if (LOWORD(wParam) == 3 || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
            }
            return TRUE;
        default:
            return FALSE;
    }
}

class SoftKeysTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        events.clear();
        boxAnswer = 0;
        destroyOnCommand = false;
        destroyMenuOnInit = false;
        module = demo.module();
    }
    INT_PTR run() {
        DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 102, 86, u"Demo", 10,
                                u"System");
        return DialogBoxIndirectParamW(module, t.get(), nullptr, demoScreen, 0);
    }
    std::vector<UINT> commands() const {
        std::vector<UINT> out;
        for (const Event& e : events) {
            if (e.message == WM_COMMAND)
                out.push_back(LOWORD(e.wParam));
        }
        return out;
    }
    DemoResources demo;
    HINSTANCE module = nullptr;
};

TEST_F(SoftKeysTest, TheBarFullScreenAndTheLeftSoftKey) {
    RECT dialogRect{};
    script().then([&] {
        GetWindowRect(GetActiveWindow(), &dialogRect);
        RECT barRect;
        GetWindowRect(bar, &barRect);
        EXPECT_EQ(barRect.top, 200);
        EXPECT_EQ(barRect.bottom, 220);
    });
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(dialogRect.top, 20);
    EXPECT_EQ(dialogRect.bottom, 200);
    EXPECT_EQ(dialogRect.right, 176);
    EXPECT_EQ(commands(), std::vector<UINT>{3});
}

TEST_F(SoftKeysTest, PopupsNestGreyedItemsCannotBeChosenAndDigitsChoose) {
    // Menu: Down to Edit (greyed), Action does nothing; Down, Down to More (the separator is
    // passed over), Right opens it, Action chooses About. Then Menu, 1 chooses New Schedule,
    // whose message box is answered No with Back.
    script().press(VK_TSOFT2).press(VK_DOWN).press(VK_RETURN).press(VK_DOWN).press(VK_RIGHT).press(
        VK_RETURN);
    script().press(VK_TSOFT2).press('1').advance(5000).press(VK_TBACK).press(VK_TSOFT1);
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(commands(), (std::vector<UINT>{40004, 40001, 3}));
    EXPECT_EQ(boxAnswer, IDNO);
    // WM_INITMENUPOPUP comes before the popup's command, once per popup opened.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0].message, WM_INITMENUPOPUP);
    EXPECT_EQ(LOWORD(events[0].lParam), 0);
    EXPECT_EQ(events[1].message, WM_INITMENUPOPUP);  // "More", position 3 of "File"
    EXPECT_EQ(LOWORD(events[1].lParam), 3);
    EXPECT_EQ(events[2].message, WM_COMMAND);
    // The timer ticked while the message box was open.
    bool tickedInBox = false;
    for (size_t i = 0; i < events.size(); ++i) {
        tickedInBox |= events[i].message == WM_TIMER && i > 3;
    }
    EXPECT_TRUE(tickedInBox);
}

// The bar and its popup send the command last and touch nothing of theirs after it.
TEST_F(SoftKeysTest, AScreenMayDestroyItselfFromACommand) {
    destroyOnCommand = true;
    for (std::vector<UINT> keys :
         {std::vector<UINT>{VK_TSOFT1}, std::vector<UINT>{VK_TSOFT2, '1'}}) {
        events.clear();
        for (UINT key : keys) {
            script().press(key);
        }
        EXPECT_EQ(run(), -1);  // destroyed without EndDialog
        EXPECT_EQ(commands().size(), 1u);
        EXPECT_FALSE(IsWindow(bar));
    }
}

// Back leaves one level of the menu; Cancel closes every level at once, choosing nothing.
TEST_F(SoftKeysTest, BackLeavesOneMenuLevelCancelLeavesThemAll) {
    auto popupsOpen = [] {
        int open = 0;
        for (const auto& w : automation::currentTree().windows) {
            open += w.className == "popupmenu";
        }
        return open;
    };
    std::vector<int> open;
    auto count = [&] { open.push_back(popupsOpen()); };
    script().press(VK_TSOFT2).press(VK_DOWN).press(VK_DOWN).press(VK_RIGHT).then(count);
    script().press(VK_TBACK).then(count).press(VK_RIGHT).then(count);
    script().press(VK_TSOFT2).then(count).press(VK_TSOFT1);  // Cancel, then Exit
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(open, (std::vector<int>{2, 1, 2, 0}));
    EXPECT_EQ(commands(), std::vector<UINT>{3});
}

// The owner may destroy the popup's menu while it sets the items up: then no popup opens.
TEST_F(SoftKeysTest, AMenuDestroyedByItsOwnerBeforeItOpensDoesNotOpen) {
    destroyMenuOnInit = true;
    std::vector<std::string> classes;
    script().press(VK_TSOFT2).then([&] {
        for (const auto& w : automation::currentTree().windows) {
            classes.push_back(w.className);
        }
    });
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "popupmenu"), 0);
    EXPECT_EQ(commands(), std::vector<UINT>{3});
}

TEST_F(SoftKeysTest, BackArrivesAsHotKeyOnPressAndRelease) {
    script().keyDown(VK_TBACK).keyUp(VK_TBACK).press(VK_TSOFT1);
    EXPECT_EQ(run(), 3);
    std::vector<Event> hotkeys;
    for (const Event& e : events) {
        if (e.message == WM_HOTKEY)
            hotkeys.push_back(e);
    }
    ASSERT_EQ(hotkeys.size(), 2u);
    EXPECT_EQ(HIWORD(hotkeys[0].lParam), VK_TBACK);
    EXPECT_EQ(LOWORD(hotkeys[0].lParam) & MOD_KEYUP, 0);
    EXPECT_EQ(LOWORD(hotkeys[1].lParam) & MOD_KEYUP, MOD_KEYUP);
}

TEST_F(SoftKeysTest, TheReleaseOfABackThatClosedAPopupOrAnsweredABoxStaysWithIt) {
    // Menu, More (inside it), Back closes More, Back closes the menu; Menu, New Schedule,
    // Back answers its question.
    script().press(VK_TSOFT2).press(VK_DOWN).press(VK_DOWN).press(VK_RIGHT);
    script().press(VK_TBACK).press(VK_TBACK);
    script().press(VK_TSOFT2).press('1').press(VK_TBACK);
    // The screen's own Back still comes on press and release.
    script().press(VK_TBACK).press(VK_TSOFT1);
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(boxAnswer, IDNO);
    std::vector<LPARAM> hotkeys;
    for (const Event& e : events) {
        if (e.message == WM_HOTKEY)
            hotkeys.push_back(e.lParam);
    }
    EXPECT_EQ(hotkeys,
              (std::vector<LPARAM>{MAKELPARAM(0, VK_TBACK), MAKELPARAM(MOD_KEYUP, VK_TBACK)}));
    EXPECT_EQ(commands(), (std::vector<UINT>{40001, 3}));
}

TEST_F(SoftKeysTest, ACloseRequestClosesTheOpenMenusWithoutAChoice) {
    // Menu, More (a popup inside the menu) with About highlighted; then the device asks to close.
    script().press(VK_TSOFT2).press(VK_DOWN).press(VK_DOWN).press(VK_RIGHT);
    script().then([] { platform::requestClose(); });
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(commands(), std::vector<UINT>{IDCANCEL});
}

// The labels of the soft-key bar in front, the one the screen shows.
std::vector<std::u16string> shownSoftKeys() {
    for (HWND top : user::windows().zOrder()) {
        user::Window* w = user::windows().find(top);
        if (w->windowClass->name == u"softkeybar" && IsWindowVisible(top)) {
            return shell::softKeyLabels(top);
        }
    }
    return {};
}

TEST_F(SoftKeysTest, WhileAMenuIsOpenTheSoftKeysSayAndDoSelectAndCancel) {
    std::vector<std::vector<std::u16string>> shown;
    auto note = [&] { shown.push_back(shownSoftKeys()); };
    // Menu; Down to Edit (greyed): Select does nothing; Down to More: Select opens it, and
    // Select there chooses About. Menu again: Cancel closes it. Then Exit.
    script().then(note).press(VK_TSOFT2).then(note);
    script().press(VK_DOWN).press(VK_TSOFT1).then(note);
    script().press(VK_DOWN).press(VK_TSOFT1).then(note).press(VK_TSOFT1).then(note);
    script().press(VK_TSOFT2).press(VK_TSOFT2).then(note).press(VK_TSOFT1);
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(commands(), (std::vector<UINT>{40004, 3}));
    const std::vector<std::u16string> screen{u"Exit", u"Menu"}, menu{u"Select", u"Cancel"};
    EXPECT_EQ(shown,
              (std::vector<std::vector<std::u16string>>{screen, menu, menu, menu, screen, screen}));
}

TEST_F(SoftKeysTest, MenuItemsAreEnabledAndGreyedByCommand) {
    HMENU loaded = LoadMenuW(module, MAKEINTRESOURCEW(2));
    ASSERT_NE(loaded, nullptr);
    HMENU file = GetSubMenu(loaded, 0);
    EXPECT_EQ(EnableMenuItem(file, 40004, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);  // inside "More"
    EXPECT_EQ(EnableMenuItem(file, 40004, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(file, 49999, MF_BYCOMMAND | MF_GRAYED), static_cast<DWORD>(-1));
    EXPECT_TRUE(DestroyMenu(loaded));
}

}  // namespace
}  // namespace platform::testing
