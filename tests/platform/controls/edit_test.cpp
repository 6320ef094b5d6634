// The edit control through its messages and keys.
#include <gtest/gtest.h>

#include "../user/user_test.h"
#include "platform/shell.h"

namespace platform::testing {
namespace {

class EditTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        parent = recorder().create(u"Screen", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
        edit = CreateWindowExW(0, u"EDIT", u"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE |
                                   ES_AUTOVSCROLL | ES_WANTRETURN,
                               2, 60, 172, 60, parent, reinterpret_cast<HMENU>(1007), nullptr,
                               nullptr);
        SetFocus(edit);
    }
    std::u16string text() {
        WCHAR buffer[512] = {};
        GetWindowTextW(edit, buffer, 512);
        return buffer;
    }
    HWND parent = nullptr;
    HWND edit = nullptr;
};

TEST_F(EditTest, TypingAndBackWithinTheLimit) {
    SendMessageW(edit, EM_LIMITTEXT, 10, 0);
    script().type(u"Hello wide world").press(VK_TBACK).press(VK_TBACK);
    pump();
    EXPECT_EQ(text(), u"Hello wi");  // ten typed at most, then two taken back
    SendMessageW(edit, EM_SETSEL, 0, 5);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"Goodbye, friend"));
    EXPECT_EQ(text(), u"Goodbye wi");  // the replacement is cut at the limit too
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 7u);
    EXPECT_EQ(end, 7u);
    SetWindowTextW(edit, u"");
    script().press(VK_TBACK);
    pump();
    EXPECT_EQ(text(), u"");  // Back in an empty edit does nothing
}

// A character beyond the basic plane is two units that come one message each: the arrows
// step over both and Back takes both, and neither the limit nor a stray second half leaves
// half of one in the text.
TEST_F(EditTest, ACharacterOfTwoUnitsIsAlwaysWhole) {
    const std::u16string smile = u"\U0001F600";
    SendMessageW(edit, EM_LIMITTEXT, 4, 0);
    script().type(u"a" + smile + u"b");
    pump();
    EXPECT_EQ(text(), u"a" + smile + u"b");
    script().press(VK_LEFT).press(VK_LEFT).press(VK_TBACK);  // over b, then over the pair
    pump();
    EXPECT_EQ(text(), smile + u"b");
    script().press(VK_RIGHT).press(VK_TBACK);
    pump();
    EXPECT_EQ(text(), u"b");
    // Room for three units: one pair goes in, the second pair's first half finds no room
    // for both, and its second half has no first before it.
    script().type(smile + smile);
    pump();
    EXPECT_EQ(text(), smile + u"b");
    SendMessageW(edit, WM_CHAR, smile[1], 0);
    EXPECT_EQ(text(), smile + u"b");
    SetWindowTextW(edit, u"");
    SendMessageW(edit, EM_REPLACESEL, FALSE,
                 reinterpret_cast<LPARAM>((u"abc" + smile).c_str()));  // cut at the limit
    EXPECT_EQ(text(), u"abc");
}

// Wrapping and Up/Down also step over such characters whole: a line never starts between the
// two units of one, and the caret never stands between them.
TEST_F(EditTest, WrappedLinesAndUpAndDownKeepCharactersOfTwoUnitsWhole) {
    std::u16string row;
    for (int i = 0; i < 40; ++i) {
        row += u"\U0001F600";
    }
    SetWindowTextW(edit, row.c_str());
    ASSERT_GT(SendMessageW(edit, EM_LINEINDEX, 1, 0), 0) << "the row wraps";
    for (WPARAM line = 0; SendMessageW(edit, EM_LINEINDEX, line, 0) >= 0; ++line) {
        EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, line, 0) % 2, 0) << "line " << line;
    }
    for (int column : {1, 3, 5}) {
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(2 * column),
                     static_cast<LPARAM>(2 * column));
        script().press(VK_DOWN).press(VK_TBACK);
        pump();
        std::u16string now = text();
        ASSERT_EQ(now.size() % 2, 0u) << "after Down from character " << column;
        for (size_t i = 0; i < now.size(); i += 2) {
            ASSERT_EQ(now.substr(i, 2), u"\U0001F600") << "at unit " << i;
        }
    }
}

TEST_F(EditTest, EnterBreaksTheLineAndLongTextWraps) {
    script().type(u"one").press(VK_RETURN).type(u"two");
    pump();
    EXPECT_EQ(text(), u"one\r\ntwo");
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 6, 0), 3);
    SetWindowTextW(edit, u"Meeting moved to half past six in the small room upstairs");
    EXPECT_GT(SendMessageW(edit, EM_LINEFROMCHAR, 50, 0), 0);  // wrapped onto a second line
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 5, 0), -1);
}

TEST_F(EditTest, ArrowsMoveTheCaretAndTheEdgesAreLeftToTheDialog) {
    SetWindowTextW(edit, u"ab\r\nab");
    SendMessageW(edit, EM_SETSEL, 6, 6);
    MSG up{edit, WM_KEYDOWN, VK_UP, 0, 0, {0, 0}};
    MSG down{edit, WM_KEYDOWN, VK_DOWN, 0, 0, {0, 0}};
    EXPECT_FALSE(SendMessageW(edit, WM_GETDLGCODE, VK_DOWN, reinterpret_cast<LPARAM>(&down)) &
                 DLGC_WANTARROWS);
    EXPECT_TRUE(SendMessageW(edit, WM_GETDLGCODE, VK_UP, reinterpret_cast<LPARAM>(&up)) &
                DLGC_WANTARROWS);
    script().press(VK_UP).press(VK_LEFT).type(u"X");
    pump();
    EXPECT_EQ(text(), u"aXb\r\nab");  // Up keeps the column
    EXPECT_FALSE(SendMessageW(edit, WM_GETDLGCODE, VK_UP, reinterpret_cast<LPARAM>(&up)) &
                 DLGC_WANTARROWS);
}

WNDPROC editProcedure = nullptr;
LRESULT swallowStar(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CHAR && wp == u'*') {
        wp = 0;  // the replacement takes the key away
    }
    return CallWindowProcW(editProcedure, w, m, wp, lp);
}

TEST_F(EditTest, ASubclassSeesKeysFirstAndBackGoesToTheFocusFromTheShell) {
    editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(swallowStar)));
    script().type(u"a*b");
    pump();
    EXPECT_EQ(text(), u"ab");
    SHSendBackToFocusWindow(WM_HOTKEY, 0, MAKELPARAM(0, VK_TBACK));
    EXPECT_EQ(text(), u"a");
}

}  // namespace
}  // namespace platform::testing
