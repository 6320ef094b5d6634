// The Details screen run modally and driven by keys: what it says of a row in each state, its
// lines wrapped to the screen and scrolled by Up and Down, and how it closes.
#include "screens/details/details_dialog.h"

#include <gtest/gtest.h>

#include "../../schedule/schedule_files.h"
#include "../../ui/ui_test.h"
#include "kernel/utf.h"
#include "resources/resource_ids.h"
#include "screens/details/row_details.h"
#include "screens/details/wrapped_lines.h"
#include "ui/table_cells.h"

namespace {

// Keys and checks are queued with script() before run(), because run() returns only once the
// screen has closed.
class DetailsScreenTest : public UiTest {
  protected:
    int run() { return runModal(&screen, IDD_DETAILS, nullptr, 0); }
    // The list exists only while the screen is open, so rows() and topIndex(), which ask it,
    // belong inside script steps.
    HWND list() const { return screen.lines.window; }
    std::vector<std::u16string> rows() const {
        std::vector<std::u16string> out;
        int count = static_cast<int>(SendMessageW(list(), LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            WCHAR text[200];
            readCell(list(), i, 0, text, 199);
            out.emplace_back(text);
        }
        return out;
    }
    // The index of the row at the top of the view, from how far row 0 has moved above it. With
    // 16-pixel rows scrolled by two, row 0 has top -32 and bottom -16, and 32 / 16 gives 2.
    int topIndex() const {
        RECT first{};
        // LVM_GETITEMRECT reads from `left` which rectangle is wanted, then overwrites it with the
        // answer.
        first.left = LVIR_BOUNDS;
        SendMessageW(list(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        return -first.top / (first.bottom - first.top);
    }

    DetailsDialog screen;
};

// The fixed time 202612221830 is what the tests expect to read as "12/22/2026 18:30".
ScheduleRecord row(std::int32_t status, const std::u16string& message = u"See you at 8") {
    return schedule_files::record(u"Ada Brennholt", u"+4915101", u"202612221830", message, status);
}

struct StateCase {
    const char* what;
    DetailsInputs inputs;
    std::vector<std::u16string> said;  // the paragraphs after "Repeat: ..."
};

DetailsInputs inputsOf(ScheduleRecord record, bool missed = false, SendExtras extras = {}) {
    return DetailsInputs{record, missed, std::move(extras)};
}

// Extras as a failed try leaves them; with `retry` given, those of a row waiting for its next try.
SendExtras failedFor(std::u16string reason, std::optional<RetryState> retry = std::nullopt) {
    SendExtras extras;
    extras.failureReason = std::move(reason);
    extras.retry = retry;
    return extras;
}

TEST(RowDetails, EachStateSaysWhatBecameOfTheRowAndAFailedOneWhy) {
    const std::u16string gone = u"No answer came for the message, so it may have gone.";
    // 10:31:20 on 22 December 2026, in the device's local seconds.
    SYSTEMTIME next{2026, 12, 0, 22, 10, 31, 20, 0};
    // Some rows carry a reason that must not show: the sent one hides its old reason, and the one
    // cut short gives its own text instead of the earlier try's. The waiting row's time loses its
    // seconds, 10:31:20 reading as 10:31.
    const StateCase cases[] = {
        {"pending", inputsOf(row(kStatusPending)), {u"Status: Pending"}},
        {"missed",
         inputsOf(row(kStatusPending), true),
         {u"Status: Missed (its time passed before Vantrelo started)"}},
        {"sent", inputsOf(row(kStatusSent), false, failedFor(u"an old one")), {u"Status: Sent"}},
        {"delivered", inputsOf(row(kStatusDelivered)), {u"Status: Delivered"}},
        {"not delivered", inputsOf(row(kStatusNotDelivered)), {u"Status: Not delivered"}},
        {"failed",
         inputsOf(row(kStatusFailed), false, failedFor(gone)),
         {u"Status: Failed", u"Reason: " + gone}},
        {"failed before reasons were kept",
         inputsOf(row(kStatusFailed)),
         {u"Status: Failed", u"Reason: Not known."}},
        {"cut short by a crash",
         inputsOf(row(kStatusSending), false, failedFor(u"of an earlier try")),
         {u"Status: Failed", u"Reason: Its send was cut short, so it may have gone."}},
        {"waiting",
         inputsOf(row(kStatusWaiting), false,
                  failedFor(u"The message did not reach the network.",
                            RetryState{1, localSecondsOf(next), {}})),
         {u"Status: Waiting to try again at 12/22/2026 10:31",
          u"Reason: The message did not reach the network."}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // These four paragraphs open every state and the message closes it. Comparing the whole
        // list also catches a paragraph too many, such as a reason on a row that did not fail.
        std::vector<std::u16string> expected = {u"To: Ada Brennholt", u"Number: +4915101",
                                                u"Due: 12/22/2026 18:30", u"Repeat: Never"};
        expected.insert(expected.end(), c.said.begin(), c.said.end());
        expected.insert(expected.end(), {u"Message:", u"See you at 8"});
        EXPECT_EQ(detailParagraphs(c.inputs), expected);
    }
}

TEST(RowDetails, TheRepeatRuleAndTheMessagesOwnLines) {
    ScheduleRecord weekly = row(kStatusPending, u"Line one\r\nline two\n\nlast");
    setRepeatRule(weekly, RepeatRule::EveryWeek);
    std::vector<std::u16string> said = detailParagraphs(inputsOf(weekly));
    EXPECT_EQ(said[3], u"Repeat: Every week");
    // The last five are the heading and the message's four lines: "\r\n" counts as one break, and
    // the empty line between two "\n" is kept.
    EXPECT_EQ(std::vector<std::u16string>(said.end() - 5, said.end()),
              (std::vector<std::u16string>{u"Message:", u"Line one", u"line two", u"", u"last"}));
    const std::pair<RepeatRule, const char16_t*> names[] = {
        {RepeatRule::Never, u"Never"},          {RepeatRule::EveryDay, u"Every day"},
        {RepeatRule::EveryWeek, u"Every week"}, {RepeatRule::EveryMonth, u"Every month"},
        {RepeatRule::EveryYear, u"Every year"},
    };
    for (const auto& [rule, name] : names) {
        EXPECT_EQ(repeatRuleName(rule), name);
    }
}

// Every line fits the list's width; a paragraph's lines joined by a space give it again; Up
// and Down move the lines in view by one, and no line is ever selected.
TEST_F(DetailsScreenTest, TheLinesFitTheScreenAndUpAndDownScrollThem) {
    // Long enough to need scrolling, and with single spaces only, so that joining its wrapped
    // lines with one space can give it back exactly.
    const std::u16string message =
        u"Dinner at eight tonight? I booked the table at the little Italian place on the "
        u"corner; bring the photos from the trip, and the book you promised me. Ciao!";
    screen.inputs = inputsOf(row(kStatusFailed, message), false,
                             failedFor(u"The network refused the number or the message."));
    // Filled by script steps while the screen is open and checked after run(), when its windows
    // are gone.
    std::vector<std::u16string> shown;
    std::vector<int> tops;
    std::vector<int> widest;
    int marks = 0;
    // Notes the scroll position and counts a selection mark if there is one; the list answers -1
    // when it has none.
    auto note = [&] {
        tops.push_back(topIndex());
        marks += static_cast<int>(SendMessageW(list(), LVM_GETSELECTIONMARK, 0, 0)) >= 0;
    };
    script().then([&] {
        shown = rows();
        HDC dc = GetDC(list());
        RECT client;
        GetClientRect(list(), &client);
        for (const std::u16string& line : shown) {
            SIZE size{};
            GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
            // A line that fits notes 0 and one that does not notes its width, so a failed
            // comparison with all zeros shows which line is too wide and by how much.
            widest.push_back(size.cx <= client.right - 4 ? 0 : size.cx);
        }
        ReleaseDC(list(), dc);
        note();
    });
    script().press(VK_DOWN).then(note).press(VK_DOWN).then(note).press(VK_UP).then(note);
    // More presses than there are lines left, to show that Down stops at the end. From top row 1,
    // twenty presses would reach row 21 if nothing stopped them.
    for (int i = 0; i < 20; ++i) {
        script().press(VK_DOWN);
    }
    // The left soft key is "OK". It has to come last, since it closes the screen and lets run()
    // return.
    script().then(note).press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);

    // At least 13 lines with 11 in view put the last top row at 2 or beyond, so the final scroll
    // position cannot be mistaken for the 1 noted before it.
    ASSERT_GT(shown.size(), 12u);
    EXPECT_EQ(widest, std::vector<int>(shown.size(), 0));
    auto messageAt = std::find(shown.begin(), shown.end(), u"Message:");
    ASSERT_NE(messageAt, shown.end());
    std::u16string joined;
    for (auto it = messageAt + 1; it != shown.end(); ++it) {
        joined += (joined.empty() ? u"" : u" ") + *it;
    }
    EXPECT_EQ(joined, message);
    // To, Number, Due, Repeat and Status take one line each, rows 0 to 4, so the reason starts at
    // row 5 and runs up to "Message:".
    std::u16string reason = shown[5];
    for (auto it = shown.begin() + 6; it != messageAt; ++it) {
        reason += u" " + *it;
    }
    EXPECT_GT(messageAt - shown.begin(), 6);  // the reason takes two lines
    EXPECT_EQ(reason, u"Reason: The network refused the number or the message.");
    // The last line shows at the bottom once Down has gone as far as it goes.
    const int inView = 11;  // 180 pixels of 16-pixel rows
    EXPECT_EQ(tops, (std::vector<int>{0, 1, 2, 1, static_cast<int>(shown.size()) - inView}));
    EXPECT_EQ(marks, 0);
}

// Back closes on its release, so that the main screen below never sees it; "OK" closes too.
TEST_F(DetailsScreenTest, TheReleaseOfBackClosesIt) {
    screen.inputs = inputsOf(row(kStatusSent));
    bool openAfterPress = false;
    // Looks at the window between the press and the release. The IDOK from run() shows only that
    // the screen closed, not which of the two closed it.
    script().keyDown(VK_TBACK).then([&] { openAfterPress = IsWindowVisible(screen.window); });
    script().keyUp(VK_TBACK);
    EXPECT_EQ(run(), IDOK);
    EXPECT_TRUE(openAfterPress);
}

// A word wider than the line is broken where it must be, never inside a character beyond the
// basic plane; spaces at a break go. Measured in the font the screen's lines are drawn in.
TEST_F(DetailsScreenTest, AWordWiderThanTheLineIsBrokenWhereItMust) {
    std::vector<std::vector<std::u16string>> wrapped;
    const std::u16string emoji = u"\U0001F600";
    // Measuring needs the list's device context, so the wrapping is done in a step while the
    // screen is open. The step only runs inside run(), so setting the inputs further down is still
    // in time.
    script().then([&] {
        HDC dc = GetDC(list());
        SIZE one{};
        GetTextExtentPoint32W(dc, u"x", 1, &one);
        // Thirty x at a width of ten give three lines of ten, with no space to break at.
        wrapped.push_back(wrappedLines(dc, std::u16string(30, u'x'), 10 * one.cx));
        // Five widths hold the first word but not the second, and all four spaces between them go.
        wrapped.push_back(wrappedLines(dc, u"xxx    xxx", 5 * one.cx));
        // One pixel is too narrow for any character, yet each line still takes a whole one, both
        // halves of its surrogate pair.
        wrapped.push_back(wrappedLines(dc, emoji + emoji, 1));
        ReleaseDC(list(), dc);
    });
    script().press(VK_TSOFT1);
    screen.inputs = inputsOf(row(kStatusSent));
    run();
    // Stops here if the script step did not run, before the results are indexed.
    ASSERT_EQ(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[0], (std::vector<std::u16string>(3, std::u16string(10, u'x'))));
    EXPECT_EQ(wrapped[1], (std::vector<std::u16string>{u"xxx", u"xxx"}));
    EXPECT_EQ(wrapped[2], (std::vector<std::u16string>{emoji, emoji}));
}

}  // namespace
