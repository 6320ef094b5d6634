// What the main screen draws, read from the draw-call recorder: the header panel and the
// owner-drawn rows, and the display form of due stamps.
#include <gtest/gtest.h>

#include "gdi/screen.h"
#include "list_screen_test.h"
#include "schedule/record_marks.h"

namespace {

using platform::gdi::DrawCall;

// Drawing is recorded inside a script() step, while run() has the screen in its modal loop, and
// checked after run() returns. The steps therefore copy what they see into locals of the test.
class ListRenderingTest : public ListScreenTest {
  protected:
    // What the list draws when all of it is painted again, from within the screen's run.
    std::vector<DrawCall> redrawnList() {
        // The null rectangle marks the whole client area for painting and TRUE has the background
        // erased too. UpdateWindow then sends WM_PAINT straight away; without it the painting
        // would wait for the message loop and fall outside the recorded stretch.
        return recordedFor(screen.scheduleList.window, [&] {
            InvalidateRect(screen.scheduleList.window, nullptr, TRUE);
            UpdateWindow(screen.scheduleList.window);
        });
    }
};

TEST_F(ListRenderingTest, TheHeaderPanelWithTheClock) {
    std::vector<DrawCall> first, second;
    script().then([&] {
        // The panel is drawn by a direct call both times, with only the clock changed in between,
        // so a different text in the second recording can come only from the clock being read at
        // each draw.
        first = recordedFor(screen.window, [&] { screen.drawHeaderPanel(); });
        // Month, day, hour and minute all have one digit here, so the expected "01/02/2027
        // 09:05" also pins the leading zeros.
        clock().setLocal(localMs(2027, 1, 2, 9, 5, 0));
        second = recordedFor(screen.window, [&] { screen.drawHeaderPanel(); });
    });
    run();
    auto lines = only(first, "Polyline");
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].points.size(), 2u);
    EXPECT_EQ(lines[0].points[0].x, 0);
    // The line takes pixel row 35, just below the fill: a rectangle's bottom edge is exclusive, so
    // 0 to 35 fills rows 0 to 34. Together they make a panel of 36 pixels, the offset the pixel
    // tests further down add for it.
    EXPECT_EQ(lines[0].points[0].y, 35);
    EXPECT_EQ(lines[0].points[1].x, 176);
    EXPECT_EQ(lines[0].points[1].y, 35);

    auto fills = only(first, "ExtTextOutW");
    ASSERT_EQ(fills.size(), 1u);
    // ExtTextOutW with ETO_OPAQUE fills its rectangle with the background colour, which is why the
    // colour to check here is backgroundColor and not that of a brush.
    EXPECT_EQ(fills[0].flags, ETO_OPAQUE);
    expectRect(fills[0].rect, 0, 0, 176, 35);
    EXPECT_EQ(fills[0].backgroundColor, GetSysColor(COLOR_SCROLLBAR));

    auto texts = only(first, "DrawTextW");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"Current Date and Time");
    expectRect(texts[0].rect, 12, 1, 170, 17);
    EXPECT_EQ(texts[0].fontHeight, 17);
    EXPECT_EQ(texts[0].fontWeight, 600);
    EXPECT_EQ(texts[0].fontFace, u"MS Sans Serif");
    // Three spaces part date and time in the header clock; the due stamps in the rows have a
    // single one.
    EXPECT_EQ(texts[1].text, u"12/22/2026   10:00");
    expectRect(texts[1].rect, 25, 18, 150, 34);
    EXPECT_EQ(texts[1].fontHeight, 15);
    EXPECT_EQ(texts[1].fontWeight, 100);
    for (const DrawCall& text : texts) {
        EXPECT_EQ(text.flags, DT_SINGLELINE);
        EXPECT_EQ(text.textColor, GetSysColor(COLOR_STATICTEXT));
        EXPECT_EQ(text.backgroundMode, OPAQUE);  // the text's background is the panel's
        EXPECT_EQ(text.backgroundColor, GetSysColor(COLOR_SCROLLBAR));
    }
    EXPECT_EQ(only(second, "DrawTextW").at(1).text, u"01/02/2027   09:05");
}

// What receipts report has icons of its own: delivered, and not delivered.
TEST_F(ListRenderingTest, DeliveredAndNotDeliveredRowsShowIconsOfTheirOwn) {
    records({row(u"Delivered", kStatusDelivered), row(u"Not delivered", kStatusNotDelivered)});
    std::vector<DrawCall> calls;
    script().then([&] { calls = redrawnList(); });
    run();
    auto icons = only(calls, "DrawIconEx");
    ASSERT_EQ(icons.size(), 3u);  // row 0, selected, twice
    EXPECT_NE(screen.iconDelivered, nullptr);
    EXPECT_NE(screen.iconNotDelivered, nullptr);
    // Without this check the comparisons below would also hold if both statuses shared one icon.
    EXPECT_NE(screen.iconDelivered, screen.iconNotDelivered);
    EXPECT_EQ(icons[0].icon, screen.iconDelivered);
    EXPECT_EQ(icons[1].icon, screen.iconDelivered);
    EXPECT_EQ(icons[2].icon, screen.iconNotDelivered);
}

TEST_F(ListRenderingTest, RowsShowTheirStatusIconNameMessageAndDate) {
    // The statuses are 0 by default, 1, 2 and 7; the last stands for a value that has no icon of
    // its own. Status -1 is tried afterwards on the same row, through the table, to cover values
    // below the range as well.
    records({row(u"Pending"), row(u"Sent", 1), row(u"Failed", 2), row(u"Odd", 7)});
    std::vector<DrawCall> calls, negative;
    script().then([&] {
        calls = redrawnList();
        screen.table.setStatus(3, -1);
        negative = redrawnList();
    });
    run();
    auto icons = only(calls, "DrawIconEx");
    // Row 0 is selected: drawn normal first, then selected, so its icon comes twice.
    ASSERT_EQ(icons.size(), 5u);
    EXPECT_EQ(icons[0].icon, screen.iconPending);
    EXPECT_EQ(icons[1].icon, screen.iconPending);
    EXPECT_EQ(icons[2].icon, screen.iconSent);
    EXPECT_EQ(icons[3].icon, screen.iconFailed);
    EXPECT_EQ(icons[4].icon, screen.iconPending);  // any other status
    // Index 4 is row 3: row 0 gives icons 0 and 1, and rows 1 to 3 give one each.
    EXPECT_EQ(only(negative, "DrawIconEx").at(4).icon, screen.iconPending);
    // A row is 36 pixels high, so row 1 starts at y 36 and its icon stands 8 pixels below that, at
    // 44.
    EXPECT_EQ(icons[2].points.at(0).x, 2);
    EXPECT_EQ(icons[2].points.at(0).y, 36 + 8);

    auto texts = only(calls, "DrawTextW");
    // Each pass over a row draws three texts: name, message, date. Row 0 in its plain look gives 0
    // to 2, row 0 selected gives 3 to 5, and row 1 gives 6 to 8.
    ASSERT_GE(texts.size(), 9u);
    // Row 1 (normal): name, message, date at their rectangles and fonts.
    const DrawCall& name = texts[6];
    EXPECT_EQ(name.text, u"Sent");
    // The rectangle starts at y 35, one pixel above the row and on the separator of row 0. The
    // TRANSPARENT mode checked below means that the text paints no background over that line.
    expectRect(name.rect, 25, 36 - 1, 150, 36 + 14);
    EXPECT_EQ(name.fontHeight, 14);
    EXPECT_EQ(name.fontWeight, 600);
    EXPECT_EQ(name.textColor, GetSysColor(COLOR_STATICTEXT));
    EXPECT_EQ(name.backgroundMode, TRANSPARENT);
    EXPECT_EQ(texts[7].text, u"Message to Sent");
    expectRect(texts[7].rect, 25, 36 + 12, 170, 36 + 24);
    EXPECT_EQ(texts[7].fontHeight, 12);
    EXPECT_EQ(texts[7].fontWeight, 100);
    EXPECT_EQ(texts[8].text, u"12/24/2026 18:30");
    expectRect(texts[8].rect, 25, 36 + 23, 170, 36 + 34);
    // Row 0 selected: its second pass in the highlight colours.
    EXPECT_EQ(texts[3].text, u"Pending");
    EXPECT_EQ(texts[3].textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));

    auto fills = only(calls, "ExtTextOutW");
    ASSERT_GE(fills.size(), 3u);
    // Fill 0 belongs to the plain pass of row 0 and fill 1 to its selected pass, which covers the
    // full 176 by 36 pixels of the row.
    EXPECT_EQ(fills[0].backgroundColor, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(fills[1].backgroundColor, GetSysColor(COLOR_HIGHLIGHT));
    expectRect(fills[1].rect, 0, 0, 176, 36);

    auto separators = only(calls, "Polyline");
    ASSERT_GE(separators.size(), 2u);
    // Unlike icons and texts, the separator comes once per row even when the row is drawn in two
    // looks, so index 1 is already row 1, at 36 + 35 = 71.
    EXPECT_EQ(separators[1].points.at(0).y, 36 + 35);
    EXPECT_EQ(separators[1].points.at(1).x, 176);
}

TEST_F(ListRenderingTest, MissedCutShortAndWaitingRowsHaveTheirOwnLooks) {
    // The screen starts at 10:00: a row of 09:59 was missed, one of 10:00 is due.
    records({row(u"Missed", 0, u"202612220959"), row(u"Cut short", kStatusSending),
             row(u"Due", 0, u"202612221000"), row(u"Waiting", kStatusWaiting, u"202612220959")});
    std::vector<DrawCall> calls;
    script().then([&] { calls = redrawnList(); });
    run();
    std::vector<HICON> icons;
    for (const DrawCall& call : only(calls, "DrawIconEx")) {
        icons.push_back(call.icon);
    }
    // If an icon had failed to load, a null handle in the screen would match a null handle in the
    // recording and the list below would still compare equal.
    ASSERT_NE(screen.iconMissed, nullptr);
    ASSERT_NE(screen.iconWaiting, nullptr);
    // The missed row is selected and so comes twice. The row cut short while sending shows the
    // failed icon. The waiting row has the same past stamp as the missed one, 09:59, yet keeps its
    // own icon: its status decides, not its time.
    EXPECT_EQ(icons, (std::vector<HICON>{screen.iconMissed, screen.iconMissed, screen.iconFailed,
                                         screen.iconPending, screen.iconWaiting}));
}

// A repeating row shows the repeat mark a few pixels after its due time, whatever its status,
// in its plain and its selected look; a row that never repeats shows none.
TEST_F(ListRenderingTest, ARepeatingRowHasItsMarkBesideTheDueTime) {
    // The two repeating rows differ in status and in rule, and the row without a rule stands
    // between them, so a mark drawn on the wrong row would show in its y.
    ScheduleRecord weekly = row(u"Weekly", kStatusSent);
    setRecordId(weekly, 3);
    setRepeatRule(weekly, RepeatRule::EveryWeek);
    ScheduleRecord monthly = row(u"Monthly");
    setRecordId(monthly, 4);
    setRepeatRule(monthly, RepeatRule::EveryMonth);
    records({weekly, row(u"Never"), monthly});
    std::vector<DrawCall> calls;
    SIZE dateSize{};
    script().then([&] {
        calls = redrawnList();
        HDC dc = GetDC(screen.scheduleList.window);
        // The width of the date depends on the font, so it is measured rather than written down.
        // The row font has to be selected first, or the device context would measure with its
        // default font. 16 is the length of the date text.
        SelectObject(dc, screen.rowTextFont);
        GetTextExtentPoint32W(dc, u"12/24/2026 18:30", 16, &dateSize);
        ReleaseDC(screen.scheduleList.window, dc);
    });
    run();
    ASSERT_NE(screen.iconRepeat, nullptr);
    std::vector<POINT> marks;
    for (const DrawCall& call : only(calls, "DrawIconEx")) {
        // Status icons go through DrawIconEx as well, so the marks are picked out by their handle.
        if (call.icon == screen.iconRepeat) {
            marks.push_back(call.points.at(0));
        }
    }
    // Row 0 is selected: drawn plain, then selected; row 2 once; row 1 never.
    ASSERT_EQ(marks.size(), 3u);
    // The date text starts at x 25 and the mark follows 3 pixels after its end: a date 80 pixels
    // wide would put it at 108.
    const LONG x = 25 + dateSize.cx + 3;
    EXPECT_EQ(marks[0].x, x);
    EXPECT_EQ(marks[0].y, 22);
    EXPECT_EQ(marks[1].y, 22);
    EXPECT_EQ(marks[2].x, x);
    EXPECT_EQ(marks[2].y, 2 * 36 + 22);
}

TEST_F(ListRenderingTest, EverySeparatorShowsAndFourWholeRowsFit) {
    records({row(u"A"), row(u"B"), row(u"C"), row(u"D"), row(u"E"), row(u"F")});
    std::vector<DrawCall> calls;
    std::vector<std::uint32_t> separatorPixels;
    // Down moves the selection to row 1, so one of the separators checked belongs to a highlighted
    // row.
    script().press(VK_DOWN).then([&] {
        calls = redrawnList();
        // The list starts under the title bar (20) and the header panel (36).
        const auto& pixels = platform::gdi::Screen::instance();
        for (int row = 0; row < 4; ++row) {
            // Recorded calls show that a line was drawn, not that it survived what was painted
            // later, so the pixels themselves are read too. The separator of row 0 is at screen y
            // 20 + 36 + 35 = 91, that of row 3 at 199.
            separatorPixels.push_back(pixels.pixel(100, 20 + 36 + 36 * row + 35));
        }
    });
    run();
    std::vector<LONG> rowTops;
    for (const DrawCall& line : only(calls, "Polyline")) {
        rowTops.push_back(line.points.at(0).y - 35);
    }
    // 144 pixels of 36-pixel rows: rows 0 to 3, and nothing of a fifth.
    EXPECT_EQ(rowTops, (std::vector<LONG>{0, 36, 72, 108}));
    const std::uint32_t black = platform::gdi::pixelOf(RGB(0, 0, 0));
    EXPECT_EQ(separatorPixels, (std::vector<std::uint32_t>(4, black)));
}

TEST_F(ListRenderingTest, DueStampsOutOfViewAndOddStampsAreShownByTheirRules) {
    // The letters make each position traceable: ABCD is the year, EF the month, GH the day, IJ the
    // hour and KL the minute. The second stamp has 11 characters, one too few.
    records({row(u"Text", 0, u"ABCDEFGHIJKL"), row(u"Short", 0, u"20261224183")});
    std::vector<DrawCall> calls;
    script().then([&] { calls = redrawnList(); });
    run();
    std::vector<std::u16string> dates;
    for (const DrawCall& call : only(calls, "DrawTextW")) {
        // Only dates have their top 23 pixels into a row. Messages start at 12 and names one pixel
        // above the row, so the remainder tells the three texts apart whatever the row.
        if (call.rect.top % 36 == 23) {
            dates.push_back(call.text);
        }
    }
    // Row 0 is selected and gives its date twice. The stamp that is too short leaves the template
    // text as it was.
    EXPECT_EQ(dates, (std::vector<std::u16string>{u"EF/GH/ABCD IJ:KL", u"EF/GH/ABCD IJ:KL",
                                                  u"MM/DD/YYYY hh:mm"}));
}

TEST_F(ListRenderingTest, RequestsThatDrawLittleOrNothing) {
    records({row(u"A"), row(u"B")});
    struct Case {
        UINT type;
        UINT item;
        UINT action;
        LRESULT result;
        std::vector<std::string> drawn;
    };
    // Item -1 names no row and gets result 0. A control type other than a list view gets 1, but
    // nothing is drawn for it.
    const Case cases[] = {
        {ODT_LISTVIEW, static_cast<UINT>(-1), ODA_DRAWENTIRE, 0, {}},
        {1, 0, ODA_DRAWENTIRE, 1, {}},
        {ODT_LISTVIEW, 1, ODA_FOCUS, 1, {"Polyline"}},  // the separator line only
    };
    script().then([&] {
        HDC dc = GetDC(screen.scheduleList.window);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.action);
            DRAWITEMSTRUCT item{c.type,   IDC_SCHEDULE_LIST, c.item,
                                c.action, ODS_FOCUS,         screen.scheduleList.window,
                                dc,       {0, 36, 176, 72},  0};
            LRESULT result = 0;
            // The request goes to the screen, the list's parent, while the recorder watches the
            // list, whose device context the request carries. SendMessageW returns only after the
            // handler has finished, so all it draws falls within the recording.
            auto calls = recordedFor(screen.scheduleList.window, [&] {
                result = SendMessageW(screen.window, WM_DRAWITEM, IDC_SCHEDULE_LIST,
                                      reinterpret_cast<LPARAM>(&item));
            });
            EXPECT_EQ(result, c.result);
            std::vector<std::string> drawn;
            for (const DrawCall& call : calls) {
                if (call.function == "Polyline" || call.function == "DrawTextW" ||
                    call.function == "ExtTextOutW" || call.function == "DrawIconEx") {
                    drawn.push_back(call.function);
                }
            }
            EXPECT_EQ(drawn, c.drawn);
        }
        ReleaseDC(screen.scheduleList.window, dc);
    });
    run();
}

TEST_F(ListRenderingTest, LongNamesAndMessagesAreCutAtTheirRectangles) {
    records({row(u"Maximilian Alexander Bartholomew"),
             schedule_files::record(u"B", u"1", u"202612241830",
                                    u"A message far too long for one line\r\nsecond line")});
    std::vector<DrawCall> calls;
    std::uint32_t background = 0;
    bool inkPastName = false, inkPastMessage = false;
    script().then([&] {
        calls = redrawnList();
        // Row 1 is not selected: past x 150 (name) and 170 (message) only the background.
        const auto& pixels = platform::gdi::Screen::instance();
        // Title bar 20, header panel 36 and row 0 with 36 put the top of row 1 at screen y 92.
        int rowTop = 20 + 36 + 36;
        background = pixels.pixel(160, rowTop + 5);
        for (int y = rowTop; y < rowTop + 12; ++y) {
            for (int x = 150; x < 176; ++x) {
                inkPastName |= pixels.pixel(x, y) != background;
            }
        }
        for (int y = rowTop + 13; y < rowTop + 23; ++y) {
            for (int x = 170; x < 176; ++x) {
                inkPastMessage |= pixels.pixel(x, y) != background;
            }
        }
    });
    run();
    auto texts = only(calls, "DrawTextW");
    bool wholeName = false, wholeMessage = false;
    for (const DrawCall& t : texts) {
        wholeName |= t.text == u"Maximilian Alexander Bartholomew";
        wholeMessage |= t.text == u"A message far too long for one line\r\nsecond line";
    }
    EXPECT_TRUE(wholeName);  // handed over whole: no ellipsis is made
    EXPECT_TRUE(wholeMessage);
    // The reference pixel must itself be plain window colour; if it had landed on ink, comparing
    // other pixels with it would prove nothing.
    EXPECT_EQ(background, platform::gdi::pixelOf(GetSysColor(COLOR_WINDOW)));
    EXPECT_FALSE(inkPastMessage);
    EXPECT_FALSE(inkPastName);
}

TEST(FormatDueStamp, FollowsItsThreeRules) {
    struct Case {
        std::u16string text;
        std::u16string stamp;
        bool returned;
        std::u16string after;
    };
    // A stamp of 12 or more characters fills the template from its first 12, so the 9 at the end
    // of the third stamp is dropped. A shorter one returns null and leaves the template alone. A
    // text that is no longer the template stays as it is, though the result is not null.
    const Case cases[] = {
        {u"MM/DD/YYYY hh:mm", u"200312241830", true, u"12/24/2003 18:30"},
        {u"MM/DD/YYYY hh:mm", u"ABCDEFGHIJKL", true, u"EF/GH/ABCD IJ:KL"},
        {u"MM/DD/YYYY hh:mm", u"2003122418309", true, u"12/24/2003 18:30"},
        {u"MM/DD/YYYY hh:mm", u"20031224183", false, u"MM/DD/YYYY hh:mm"},
        {u"already set", u"200312241830", true, u"already set"},
    };
    for (const Case& c : cases) {
        // The template has 16 characters, and one more is needed for the terminator. The buffer is
        // filled afresh for each case because the function writes into it.
        WCHAR text[17];
        std::copy(c.text.begin(), c.text.end(), text);
        text[c.text.size()] = 0;
        LPWSTR result = ScheduleListDialog::formatDueStamp(text, c.stamp.c_str());
        EXPECT_EQ(result != nullptr, c.returned);
        EXPECT_EQ(std::u16string(text), c.after);
    }
}

}  // namespace
