// Text entry on the keypad in an edit control: letters by repeated presses, the pause and
// other keys that commit them, the modes of '#', Back, and the PC keyboard and typed
// characters that keep typing directly.
#include <gtest/gtest.h>

#include "../user/user_test.h"
#include "controls/edit/edit_control.h"
#include "controls/edit/multi_tap.h"
#include "gdi/recorder.h"
#include "gdi/screen.h"
#include "platform/gdi.h"
#include "shell/chrome.h"
#include "user/input.h"

namespace platform::testing {
namespace {

// The edit has the focus when a test starts, so scripted keys go to it without further setup.
// Tests queue input with script(), and tap() ends by pumping, so text() and mode() can be read
// straight after it.
class MultiTapTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        parent = recorder().create(u"Screen", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
        edit =
            CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 2,
                            60, 172, 60, parent, reinterpret_cast<HMENU>(1007), nullptr, nullptr);
        SetFocus(edit);
    }
    std::u16string text() {
        WCHAR buffer[512] = {};
        GetWindowTextW(edit, buffer, 512);
        return buffer;
    }
    // Presses each digit of `keys` in turn; a space is a pause of a second and a half.
    void tap(std::u16string_view keys) {
        for (char16_t k : keys) {
            if (k == u' ') {
                script().advance(1500);
            } else {
                // A digit's key code equals its character, so a cast is enough; '#' and '*' have
                // key codes of their own.
                script().press(k == u'#' ? VK_TPOUND : k == u'*' ? VK_TSTAR : static_cast<UINT>(k));
            }
        }
        // Everything queued so far runs here, including steps a test put in the script before
        // calling tap().
        pump();
    }
    // Only for the edit: keypadEntryOf gives null for a window without keypad entry, as the last
    // test checks.
    std::u16string mode() { return controls::keypadEntryOf(edit)->indicator(); }

    HWND parent = nullptr;
    HWND edit = nullptr;
};

TEST_F(MultiTapTest, RepeatedPressesRunThroughTheLettersAndAPauseCommits) {
    // Two presses of 4 reach h; after the pause three presses start again from g and reach i.
    tap(u"44 444");
    EXPECT_EQ(text(), u"hi");
    tap(u"0");
    tap(u"2 2");  // the pause commits: two letters
    EXPECT_EQ(text(), u"hi aa");
    // The leading pause keeps the second a, so 2 adds a third one, and 3 commits that and types d.
    tap(u" 23");  // another key commits as well
    EXPECT_EQ(text(), u"hi aaad");
}

struct LettersCase {
    std::u16string keys;
    std::u16string typed;
};

class KeypadLetters : public MultiTapTest, public ::testing::WithParamInterface<LettersCase> {};

TEST_P(KeypadLetters, EachKeyHasItsLettersThenItsDigit) {
    tap(GetParam().keys);
    EXPECT_EQ(text(), GetParam().typed);
}

// Past the last letter comes the digit, then the first letter again: 2 runs a, b, c, 2, a, so five
// presses give a. The star has no letters and types itself.
INSTANTIATE_TEST_SUITE_P(MultiTap, KeypadLetters,
                         ::testing::Values(LettersCase{u"2222", u"2"}, LettersCase{u"22222", u"a"},
                                           LettersCase{u"7777", u"s"}, LettersCase{u"77777", u"7"},
                                           LettersCase{u"9999", u"z"}, LettersCase{u"0", u" "},
                                           LettersCase{u"00", u"0"}, LettersCase{u"1", u"."},
                                           LettersCase{u"1111", u"!"},
                                           LettersCase{u"1111111", u"1"},
                                           LettersCase{u"8 88 888", u"tuv"},
                                           LettersCase{u"*", u"*"}));

TEST_F(MultiTapTest, HashRunsThroughTheModesAndTheTitleShowsThem) {
    std::vector<std::u16string> modes{mode()};
    tap(u"#");
    modes.push_back(mode());
    // H opens the text and is a capital, i is not; 1 and 0 type the full stop and the space, after
    // which 44 gives a capital H again.
    tap(u"44 444 1 0 44");  // Abc: capitals only where a sentence begins
    EXPECT_EQ(text(), u"Hi. H");
    tap(u"#");
    modes.push_back(mode());
    tap(u" 444 0 2");
    EXPECT_EQ(text(), u"Hi. HI A");
    tap(u"#");
    modes.push_back(mode());
    // In 123 each press types its digit at once, so 444 without pauses is three 4s.
    tap(u"4440");
    EXPECT_EQ(text(), u"Hi. HI A4440");
    tap(u"#");
    modes.push_back(mode());
    EXPECT_EQ(modes, (std::vector<std::u16string>{u"abc", u"Abc", u"ABC", u"123", u"abc"}));
}

TEST_F(MultiTapTest, TheTitleBarShowsTheModeWhileAnEditHasTheFocus) {
    // Screen coordinates of the part of the title bar that holds the mode; right and bottom are
    // excluded, so 24 by 15 pixels are read.
    RECT indicator{96, 3, 120, 18};
    // Returns how many pixels differ from the caption colour, which tells whether something is
    // drawn, and the pixels themselves, which tell two modes apart.
    auto ink = [&] {
        shell::refreshChrome();
        COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
        std::vector<std::uint32_t> pixels;
        for (int y = indicator.top; y < indicator.bottom; ++y) {
            for (int x = indicator.left; x < indicator.right; ++x) {
                pixels.push_back(gdi::screen().pixel(x, y));
            }
        }
        int n = 0;
        for (std::uint32_t p : pixels) {
            n += p != gdi::pixelOf(caption);
        }
        return std::make_pair(n, pixels);
    };
    auto lower = ink();
    tap(u"#");
    auto sentence = ink();
    SetFocus(parent);
    auto none = ink();
    EXPECT_GT(lower.first, 10);
    EXPECT_GT(sentence.first, 10);
    EXPECT_NE(lower.second, sentence.second);
    EXPECT_EQ(none.first, 0);
}

// While a letter waits for its pause it is drawn inverted, so the user sees which letter the
// next press changes; once it is kept (the pause, another key, the focus leaving) it looks
// like the rest of the text.
TEST_F(MultiTapTest, TheLetterWaitingForItsPauseIsDrawnInverted) {
    struct Mark {
        std::u16string letter;
        RECT cell;
    };
    // Repaints the whole edit with the recorder on and keeps the text drawn on the highlight
    // colour. UpdateWindow paints before it returns, so the calls are in by the time recording
    // stops.
    auto marks = [&] {
        gdi::recorder().clear();
        gdi::recorder().start();
        InvalidateRect(edit, nullptr, TRUE);
        UpdateWindow(edit);
        gdi::recorder().stop();
        std::vector<Mark> out;
        for (const gdi::DrawCall& call : gdi::recorder().calls()) {
            if (call.window == edit && call.function == "ExtTextOutW" &&
                call.backgroundColor == GetSysColor(COLOR_HIGHLIGHT)) {
                EXPECT_EQ(call.flags & ETO_OPAQUE, static_cast<UINT>(ETO_OPAQUE));
                EXPECT_EQ(call.textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
                out.push_back(Mark{call.text, call.rect});
            }
        }
        return out;
    };
    RECT onScreen;
    GetWindowRect(edit, &onScreen);
    auto pixels = [&] {
        pump();
        std::vector<std::uint32_t> out;
        for (LONG y = onScreen.top; y < onScreen.bottom; ++y) {
            for (LONG x = onScreen.left; x < onScreen.right; ++x) {
                out.push_back(gdi::screen().pixel(static_cast<int>(x), static_cast<int>(y)));
            }
        }
        return out;
    };

    tap(u"222");
    auto pending = marks();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].letter, u"c");
    EXPECT_GT(pending[0].cell.right, pending[0].cell.left);
    auto before = pixels();
    tap(u" ");
    EXPECT_TRUE(marks().empty());
    EXPECT_NE(pixels(), before) << "the screen shows no change at the pause";

    tap(u"3");
    auto next = marks();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].letter, u"d");
    EXPECT_EQ(next[0].cell.top, pending[0].cell.top);
    EXPECT_GE(next[0].cell.left, pending[0].cell.right);  // after the c
    // Another key keeps the d.
    tap(u"4");
    auto other = marks();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].letter, u"g");
    // Losing the focus keeps the g: the mark goes, but the letter stays in the text.
    SetFocus(parent);
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(text(), u"cdg");
}

TEST_F(MultiTapTest, BackDeletesThePendingLetterAndTheNextPressStartsAnew) {
    // 33 gives e, and 22 commits it and leaves b pending. Back removes the b and ends its run, so
    // the next 2 gives a; had the run gone on, it would give c.
    tap(u"3322");
    EXPECT_EQ(text(), u"eb");
    script().press(VK_TBACK);
    tap(u"2");
    EXPECT_EQ(text(), u"ea");
}

TEST_F(MultiTapTest, KeyboardKeysAndTypedCharactersTypeThemselves) {
    tap(u"2");
    script().type(u"2x");  // a typed character commits the pending letter
    tap(u"2");
    // Queued, not run at once: the PC key comes in script order, just before the 2 of the next
    // tap. It types 3 itself and commits the a before it.
    script().then([] {
        input::keyDown('3', true);  // the PC keyboard's 3
        input::keyUp('3', true);
    });
    tap(u"2");
    EXPECT_EQ(text(), u"a2xa3a");
}

TEST_F(MultiTapTest, AtTheLimitAPressNeverChangesALetterAlreadyThere) {
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    SetWindowTextW(edit, u"xa");
    // The caret stands after an a that was not typed on the keypad, so the first 2 must add a
    // letter and not turn that a into b.
    SendMessageW(edit, EM_SETSEL, 2, 2);
    tap(u"2");
    EXPECT_EQ(text(), u"xaa");
    tap(u"22");  // full: these press on the letter typed, never on one before it
    EXPECT_EQ(text(), u"xac");
    // The pause has committed the c and there is no room for a fourth character, so the press does
    // nothing. Had it still acted on the c, the text would end in 2.
    tap(u" 2");
    EXPECT_EQ(text(), u"xac");
    // Moving the caret ends the letter: the next press does not change what is there.
    SendMessageW(edit, EM_LIMITTEXT, 10, 0);
    SetWindowTextW(edit, u"ab");
    SendMessageW(edit, EM_SETSEL, 2, 2);
    // This makes "aba" with the last a pending; the caret then moves to 1, and the next 2 inserts
    // a new a there.
    tap(u"2");
    SendMessageW(edit, EM_SETSEL, 1, 1);
    tap(u"2");
    EXPECT_EQ(text(), u"aaba");
}

TEST_F(MultiTapTest, DigitsStayKeysEverywhereElse) {
    HWND field = recorder().create(u"", WS_CHILD | WS_VISIBLE, parent, 2);
    SetFocus(field);
    // Drops what creating and focusing the field recorded, leaving the messages of the two keys.
    recorder().clear();
    tap(u"5#");
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const auto& r : recorder().of(field)) {
        if (r.message == WM_KEYDOWN || r.message == WM_CHAR || r.message == WM_KEYUP) {
            keys.emplace_back(r.message, r.wParam);
        }
    }
    EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, '5'},
                                                          {WM_CHAR, u'5'},
                                                          {WM_KEYUP, '5'},
                                                          {WM_KEYDOWN, VK_TPOUND},
                                                          {WM_CHAR, u'#'},
                                                          {WM_KEYUP, VK_TPOUND}}));
    EXPECT_EQ(controls::keypadEntryOf(field), nullptr);
}

}  // namespace
}  // namespace platform::testing
