// The edit control through its messages and keys.
#include <gtest/gtest.h>

#include "../user/user_test.h"
#include "gdi/recorder.h"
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
    // The lines a repaint draws, top to bottom, with their rectangles; and the caret.
    struct Shown {
        std::vector<std::u16string> lines;
        std::vector<RECT> rects;
        std::vector<POINT> caret;
    };
    Shown repaint() {
        gdi::recorder().clear();
        gdi::recorder().start();
        InvalidateRect(edit, nullptr, TRUE);
        UpdateWindow(edit);
        gdi::recorder().stop();
        Shown shown;
        for (const gdi::DrawCall& call : gdi::recorder().calls()) {
            if (call.window == edit && call.function == "DrawTextW") {
                shown.lines.push_back(call.text);
                shown.rects.push_back(call.rect);
            } else if (call.window == edit && call.function == "Polyline") {
                shown.caret = call.points;
            }
        }
        return shown;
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

// Typing past the last line that fits scrolls by whole lines, so the line being typed and the
// caret stay in view; Up and Down bring their line into view; and no line is ever cut at the
// bottom: the field shows as many whole lines as fit and no part of the next one.
TEST_F(EditTest, TheCaretsLineIsAlwaysInViewAndOnlyWholeLinesShow) {
    RECT client;
    GetClientRect(edit, &client);
    for (char16_t n = u'1'; n <= u'8'; ++n) {
        if (n != u'1') {
            script().press(VK_RETURN);
        }
        script().type(std::u16string(u"line ") + n);
    }
    pump();
    auto expectWholeLines = [&](const Shown& shown) {
        ASSERT_FALSE(shown.rects.empty());
        for (size_t i = 0; i < shown.rects.size(); ++i) {
            EXPECT_LE(shown.rects[i].bottom, client.bottom) << "line " << i << " is cut";
        }
        LONG height = shown.rects[0].bottom - shown.rects[0].top;
        EXPECT_GT(shown.rects.back().bottom + height, client.bottom) << "room for one more";
        ASSERT_EQ(shown.caret.size(), 2u);
        EXPECT_GE(shown.caret[0].y, 0);
        EXPECT_LE(shown.caret[1].y, client.bottom);
    };
    Shown typed = repaint();
    ASSERT_NO_FATAL_FAILURE(expectWholeLines(typed));
    ASSERT_GE(typed.lines.size(), 2u);
    EXPECT_EQ(typed.lines.back(), u"line 8");
    EXPECT_EQ(typed.caret[0].y, typed.rects.back().top);  // the caret on the line typed

    for (int i = 0; i < 7; ++i) {
        script().press(VK_UP);
    }
    pump();
    Shown top = repaint();
    ASSERT_NO_FATAL_FAILURE(expectWholeLines(top));
    EXPECT_EQ(top.lines.front(), u"line 1");
    EXPECT_EQ(top.caret[0].y, top.rects.front().top);
    EXPECT_EQ(top.lines.size(), typed.lines.size());

    for (size_t i = 0; i < top.lines.size(); ++i) {
        script().press(VK_DOWN);  // down to the first line out of view
    }
    pump();
    Shown next = repaint();
    ASSERT_NO_FATAL_FAILURE(expectWholeLines(next));
    EXPECT_EQ(next.lines.front(), u"line 2");  // one line on
    EXPECT_EQ(next.caret[0].y, next.rects.back().top);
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
