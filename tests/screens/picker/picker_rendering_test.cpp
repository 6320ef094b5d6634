// What the picker's rows draw, read from the draw-call recorder: icon, name, highlight of the
// matched characters and check box in both looks, the no-match line, and the requests that
// draw nothing.
#include <gtest/gtest.h>

#include <functional>

#include "../screen_probes.h"
#include "gdi/objects.h"
#include "gdi/recorder.h"
#include "gdi/screen.h"
#include "picker_test.h"

namespace {

using platform::gdi::DrawCall;
using platform::gdi::recorder;

// COLORREF keeps red in its low byte and blue in its third, so 0xC04000 is red 0, green 0x40, blue
// 0xC0. In the normal look kBlue fills behind the match and kPale colours its letters; the
// selected look swaps the two.
constexpr COLORREF kBlue = 0xC04000;
constexpr COLORREF kPale = 0xF0F0F0;

// The calls that put pixels on the screen.
size_t drawings(const std::vector<DrawCall>& calls) {
    // Adds up the recorded calls of four functions by name. A row that started drawing through
    // another function would go uncounted here until its name joins the list.
    size_t n = 0;
    for (const char* f : {"ExtTextOutW", "DrawTextW", "DrawIconEx", "DrawFrameControl"}) {
        n += only(calls, f).size();
    }
    return n;
}

// Fixture for tests that fill the phone book, open the picker through show and call draw from
// inside the look callback, while the list window exists. Each draw overwrites rowRect and result,
// so assertions made after show see the values of the last draw only.
class PickerRenderingTest : public PickerTest {
  protected:
    // One draw request for view row `viewRow` through the match list's context, as the list
    // makes it; the calls made and the handler's result.
    std::vector<DrawCall> draw(int viewRow, UINT action, UINT state, HWND control = nullptr,
                               UINT type = ODT_LISTVIEW) {
        HWND list = picker.matchList.window;
        DRAWITEMSTRUCT item{};
        item.CtlType = type;
        item.CtlID = IDC_MATCH_LIST;
        item.itemID = static_cast<UINT>(viewRow);
        item.itemAction = action;
        item.itemState = state;
        // A test may name another control here, but the context below still belongs to the match
        // list, so anything drawn for the wrong control would land in the same recording.
        item.hwndItem = control ? control : list;
        item.hDC = GetDC(list);
        // LVM_GETITEMRECT reads the wanted part of the item from the left field before it
        // overwrites the rectangle, so LVIR_BOUNDS has to be set before the message is sent.
        rowRect = RECT{LVIR_BOUNDS, 0, 0, 0};
        // Row -1 has no rectangle of its own, so row 0's is borrowed. The request then has a real
        // area to draw in, and drawing nothing is the handler's decision rather than the effect of
        // an empty rectangle.
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(viewRow < 0 ? 0 : viewRow),
                     reinterpret_cast<LPARAM>(&rowRect));
        item.rcItem = rowRect;
        std::vector<DrawCall> out = recordedFor(list, [&] { result = picker.drawRow(item); });
        ReleaseDC(list, item.hDC);
        return out;
    }
    // The width of `text` in the rows' font.
    int width(const std::u16string& text) {
        // Has to describe the same font the rows use: the first test expects Arial, height 17 and
        // weight 600, which is FW_SEMIBOLD. If the rows change their font, this must follow, or
        // the expected highlight edges drift.
        LOGFONTW font{};
        font.lfHeight = 17;
        font.lfWeight = FW_SEMIBOLD;
        font.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
        // Six characters: the five letters of the name and its terminating zero.
        std::copy_n(u"Arial", 6, font.lfFaceName);
        HFONT f = CreateFontIndirectW(&font);
        HDC dc = GetDC(picker.matchList.window);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size{};
        // With no fit count requested the maximum extent of 0 is ignored, so size receives the
        // extent of the whole string.
        GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, nullptr,
                              &size);
        // The old font goes back in first, because a font must not be deleted while a context
        // still has it selected.
        SelectObject(dc, old);
        ReleaseDC(picker.matchList.window, dc);
        DeleteObject(f);
        return size.cx;
    }
    // Runs the picker with `keys` pressed, then `look` while it is open, then Cancel.
    void show(const std::vector<UINT>& keys, const std::function<void()>& look) {
        // Everything is queued on the script before run starts the picker. As run returns only
        // after the final key has closed it, look may capture the caller's locals by reference.
        for (UINT key : keys) {
            script().press(key);
        }
        script().then(look).press(VK_TSOFT2);
        run();
    }

    // In the list's client coordinates. Tests that read screen pixels add the list window's top to
    // it.
    RECT rowRect{};
    // Starts at -1, a value no test expects, so a test that never reached draw cannot pass by
    // chance.
    LRESULT result = -1;
};

// 7 carries PQRS and 6 carries MNO, so 76 first fits at S and m, the fourth and fifth characters.
// The text before the match is therefore the three characters of "Jo ", space included.
TEST_F(PickerRenderingTest, TheMatchedLettersOfJoSmithAreHighlighted) {
    phone_book_fill::contacts({{u"Jo Smith", u"01", {}}});
    std::vector<DrawCall> calls;
    int before = 0, matched = 0;
    show({'7', '6'}, [&] {
        calls = draw(0, ODA_DRAWENTIRE, 0);
        // Measured while the picker is open, since width takes its context from the list window.
        before = width(u"Jo ");
        matched = width(u"Sm");
    });
    EXPECT_EQ(result, 1);
    const LONG t = rowRect.top, b = rowRect.bottom;
    // The name starts at x 22, after the icon at 2. The highlight begins where the text before the
    // match ends.
    const LONG left = 22 + before, right = left + matched;
    EXPECT_GT(before, matched / 2);  // three characters measured, not none

    // The order matters to the checks by index: the row's background comes first, then the
    // highlight on top of it. Both are rectangle fills made with ETO_OPAQUE.
    auto fills = only(calls, "ExtTextOutW");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].flags, ETO_OPAQUE);
    expectRect(fills[0].rect, 0, t, 176, b);
    EXPECT_EQ(fills[0].backgroundColor, GetSysColor(COLOR_WINDOW));
    expectRect(fills[1].rect, left, t + 1, right, b);
    EXPECT_EQ(fills[1].backgroundColor, kBlue);

    auto icons = only(calls, "DrawIconEx");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].points[0].x, 2);
    EXPECT_EQ(icons[0].points[0].y, t + 2);

    auto texts = only(calls, "DrawTextW");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"Jo Smith");
    // The name may use x 22 to 148, which leaves two columns free before the check box at 150.
    expectRect(texts[0].rect, 22, t + 1, 148, b);
    EXPECT_EQ(texts[0].flags, DT_SINGLELINE);
    EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_STATICTEXT));
    EXPECT_EQ(texts[0].backgroundMode, TRANSPARENT);
    EXPECT_EQ(texts[0].fontFace, u"Arial");
    EXPECT_EQ(texts[0].fontHeight, 17);
    EXPECT_EQ(texts[0].fontWeight, 600);
    // The matched letters are drawn a second time over the highlight, in a rectangle that starts
    // at their place in the full name.
    EXPECT_EQ(texts[1].text, u"Sm");
    expectRect(texts[1].rect, left, t + 1, right, b);
    EXPECT_EQ(texts[1].textColor, kPale);

    auto boxes = only(calls, "DrawFrameControl");
    ASSERT_EQ(boxes.size(), 1u);
    expectRect(boxes[0].rect, 150, t + 1, 168, b - 1);
    // DFCS_BUTTONCHECK without DFCS_CHECKED is an empty box; nothing was checked in this run.
    EXPECT_EQ(boxes[0].flags, DFCS_BUTTONCHECK);
}

TEST_F(PickerRenderingTest, ASelectedRowIsDrawnNormalThenSelectedWithTheColoursSwapped) {
    phone_book_fill::contacts({{u"Jo Smith", u"01", {}}});
    std::vector<DrawCall> calls, selectedAlone, deselectedAlone;
    show({'7', '6'}, [&] {
        // Redrawing an entire selected row makes two passes, normal and then selected. Each pass
        // fills twice and writes two texts, so indexes 0 and 1 belong to the normal look, 2 and 3
        // to the selected one.
        calls = draw(0, ODA_DRAWENTIRE, ODS_SELECTED);
        selectedAlone = draw(0, ODA_SELECT, ODS_SELECTED);
        deselectedAlone = draw(0, ODA_SELECT, 0);
    });
    auto fills = only(calls, "ExtTextOutW");
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].backgroundColor, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(fills[1].backgroundColor, kBlue);
    EXPECT_EQ(fills[2].backgroundColor, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(fills[3].backgroundColor, kPale);
    auto texts = only(calls, "DrawTextW");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2].text, u"Jo Smith");
    EXPECT_EQ(texts[2].textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(texts[3].text, u"Sm");
    EXPECT_EQ(texts[3].textColor, kBlue);
    EXPECT_EQ(only(calls, "DrawIconEx").size(), 2u);
    EXPECT_EQ(only(calls, "DrawFrameControl").size(), 2u);

    // A selection change alone draws the selected look once; a deselection the normal look.
    auto selected = only(selectedAlone, "ExtTextOutW");
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].backgroundColor, GetSysColor(COLOR_HIGHLIGHT));
    auto deselected = only(deselectedAlone, "ExtTextOutW");
    ASSERT_EQ(deselected.size(), 2u);
    EXPECT_EQ(deselected[0].backgroundColor, GetSysColor(COLOR_WINDOW));
}

// No text precedes the match, so the offset is zero and the highlight's left edge is exactly 22.
TEST_F(PickerRenderingTest, AMatchAtTheFirstCharacterStartsAtTheNamesEdge) {
    phone_book_fill::contacts({{u"Smith Jo", u"01", {}}});
    std::vector<DrawCall> calls;
    int matched = 0;
    show({'7', '6'}, [&] {
        calls = draw(0, ODA_DRAWENTIRE, 0);
        matched = width(u"Sm");
    });
    auto fills = only(calls, "ExtTextOutW");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].rect.left, 22);
    EXPECT_EQ(fills[1].rect.right, 22 + matched);
    EXPECT_GT(matched, 0);
}

TEST_F(PickerRenderingTest, ACheckedCandidateWithoutAMatchShowsNoHighlight) {
    phone_book_fill::contacts({{u"Anna", u"01", {}}, {u"Mark", u"02", {}}});
    std::vector<DrawCall> calls;
    // Right checks Anna before the search. Her keys are 2662, so 7 does not match her, but a
    // checked candidate stays in view and is listed ahead of Mark, whose r matches. View row 0 is
    // therefore Anna without a match.
    show({VK_RIGHT, '7'}, [&] { calls = draw(0, ODA_DRAWENTIRE, 0); });
    auto texts = only(calls, "DrawTextW");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"Anna");
    // With a search active the highlight calls are still made, here with an empty text and a
    // rectangle of no width. That is why two texts and two fills are counted although nothing
    // shows.
    EXPECT_EQ(texts[1].text, u"");
    auto fills = only(calls, "ExtTextOutW");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].rect.left, fills[1].rect.right);  // an empty highlight
    EXPECT_EQ(only(calls, "DrawIconEx").size(), 1u);
    auto boxes = only(calls, "DrawFrameControl");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].flags, DFCS_CHECKED);
}

TEST_F(PickerRenderingTest, TheNoMatchLineInBothLooks) {
    phone_book_fill::contacts({{u"Anna", u"01", {}}});
    std::vector<DrawCall> normal, selected;
    // Anna offers a 2, but no 9 after it, and nothing is checked, so the picker enters its
    // no-match state. The list still holds one row, which carries the message.
    show({'2', '9'}, [&] {
        normal = draw(0, ODA_DRAWENTIRE, 0);
        selected = draw(0, ODA_DRAWENTIRE, ODS_SELECTED);
    });
    for (const auto* calls : {&normal, &selected}) {
        EXPECT_TRUE(only(*calls, "DrawIconEx").empty());
        EXPECT_TRUE(only(*calls, "DrawFrameControl").empty());
    }
    auto texts = only(normal, "DrawTextW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"No matches: 29");
    // With neither icon nor check box to leave room for, the line is centred across x 2 to 168.
    expectRect(texts[0].rect, 2, rowRect.top + 1, 168, rowRect.bottom);
    EXPECT_EQ(texts[0].flags, DT_SINGLELINE | DT_CENTER);
    EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_STATICTEXT));
    auto selectedTexts = only(selected, "DrawTextW");
    // Index 0 is the normal pass and index 1 the selected one. There is one fill per pass, as this
    // line has no highlight.
    ASSERT_EQ(selectedTexts.size(), 2u);
    EXPECT_EQ(selectedTexts[1].text, u"No matches: 29");
    EXPECT_EQ(selectedTexts[1].textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
    auto fills = only(selected, "ExtTextOutW");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].backgroundColor, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(PickerRenderingTest, WithoutASearchNothingIsHighlighted) {
    phone_book_fill::contacts({{u"Anna", u"01", {}}});
    std::vector<DrawCall> calls;
    show({}, [&] { calls = draw(0, ODA_DRAWENTIRE, 0); });
    // With an empty search the highlight step is skipped entirely, unlike the checked row without
    // a match, which records a second fill and an empty text.
    EXPECT_EQ(only(calls, "ExtTextOutW").size(), 1u);
    auto texts = only(calls, "DrawTextW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Anna");
}

TEST_F(PickerRenderingTest, RequestsThatDrawNothing) {
    phone_book_fill::contacts({{u"Anna", u"01", {}}});
    std::vector<std::pair<size_t, LRESULT>> seen;
    show({}, [&] {
        // emplace_back takes result by reference and reads it after its arguments are evaluated,
        // so each pair holds the value set by its own draw call.
        seen.emplace_back(drawings(draw(-1, ODA_DRAWENTIRE, 0)), result);
        seen.emplace_back(drawings(draw(0, ODA_DRAWENTIRE, 0, picker.candidateList.window)),
                          result);
        seen.emplace_back(drawings(draw(0, ODA_DRAWENTIRE, 0, nullptr, ODT_LISTVIEW + 1)), result);
        seen.emplace_back(drawings(draw(0, ODA_FOCUS, ODS_FOCUS | ODS_SELECTED)), result);
    });
    // In order: an invalid row returns 0; a foreign control, a foreign control type and a mere
    // focus change each return 1. None of the four draws.
    EXPECT_EQ(seen, (std::vector<std::pair<size_t, LRESULT>>{{0, 0}, {0, 1}, {0, 1}, {0, 1}}));
}

TEST_F(PickerRenderingTest, TheRowHandsItsContextBackWithTheFontItHad) {
    phone_book_fill::contacts({{u"Anna", u"01", {}}});
    DrawCall after;
    show({}, [&] {
        HWND list = picker.matchList.window;
        // The request is built by hand instead of through draw, because draw releases its context,
        // and this test must go on using the same one after the row is finished.
        HDC dc = GetDC(list);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTVIEW;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = list;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, 176, 20};
        picker.drawRow(item);
        // Clearing before the restart leaves the probe text below as the last recorded call, which
        // back() relies on.
        recorder().clear();
        recorder().start();
        RECT r{0, 0, 100, 20};
        DrawTextW(dc, u"after", -1, &r, DT_SINGLELINE);
        recorder().stop();
        after = recorder().calls().back();
        ReleaseDC(list, dc);
    });
    EXPECT_EQ(after.text, u"after");
    // Only face and height together identify the row's font, so the context's own font may share
    // one of them.
    EXPECT_FALSE(after.fontFace == u"Arial" && after.fontHeight == 17);
}

TEST_F(PickerRenderingTest, ALongNameIsCutAtTheCheckBox) {
    phone_book_fill::contacts({{std::u16string(50, u'W'), u"01", {}}});
    std::vector<DrawCall> calls;
    std::vector<std::uint32_t> column148, column140;
    RECT list{};
    show({}, [&] {
        calls = draw(0, ODA_DRAWENTIRE, 0);
        GetWindowRect(picker.matchList.window, &list);
        const auto& screen = platform::gdi::Screen::instance();
        // The first and last three lines of the row are left out. The y values add the list's top,
        // while x is used as a screen column directly, which requires the list to start at the
        // screen's left edge.
        for (LONG y = list.top + rowRect.top + 3; y < list.top + rowRect.bottom - 3; ++y) {
            // Columns 148 and 149 are the gap between the name's edge and the check box, and must
            // stay background. Column 146, just inside the edge, goes into column140 to show that
            // the text really reached that far.
            column148.push_back(screen.pixel(148, y));
            column148.push_back(screen.pixel(149, y));
            column140.push_back(screen.pixel(146, y));
        }
    });
    auto texts = only(calls, "DrawTextW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect.right, 148);
    const std::uint32_t background = platform::gdi::pixelOf(GetSysColor(COLOR_WINDOW));
    for (std::uint32_t pixel : column148) {
        EXPECT_EQ(pixel, background);
    }
    // The text does reach the edge: W's fill the columns just before it.
    EXPECT_NE(std::count(column140.begin(), column140.end(), background),
              static_cast<long>(column140.size()));
}

// The highlight is cut where the name is, at L + 148: a match that runs past the edge shows
// its part before it, one past it shows nothing, and no highlight reaches the check box or
// the screen's edge beyond it.
TEST_F(PickerRenderingTest, TheHighlightStopsAtTheNamesEdge) {
    struct Case {
        std::u16string name;
        std::vector<UINT> keys;
        std::u16string before, matched;  // the name before the match, and the match
    };
    const std::u16string twenty = u"abcdefghijklmnopqrst";
    std::vector<UINT> twentyKeys;
    // Iterating over the literal also visits its terminating zero, which must not become a key
    // press.
    for (char16_t c : u"22233344455566677778") {
        if (c) {
            twentyKeys.push_back(c);
        }
    }
    // The first match starts inside the name's area and crosses the edge, the second does so with
    // the longest search of twenty keys, and the third starts beyond the edge after twelve wide
    // letters.
    const Case cases[] = {
        {u"WWWWWWWtttttt", {'8', '8', '8', '8', '8', '8'}, u"WWWWWWW", u"tttttt"},
        {u"Jo " + twenty, twentyKeys, u"Jo ", twenty},
        {u"MMMMMMMMMMMMzq", {'9', '7'}, u"MMMMMMMMMMMM", u"zq"},
    };
    // All names are loaded before the first run. Each key run fits just one of them, for example
    // 97 only the zq, so view row 0 is the case's own name.
    for (const Case& c : cases) {
        phone_book_fill::contacts({{c.name, u"01", {}}});
    }
    const std::uint32_t blue = platform::gdi::pixelOf(kBlue);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        std::vector<DrawCall> calls;
        int before = 0, matched = 0;
        std::vector<LONG> blueColumns;
        show(c.keys, [&] {
            calls = draw(0, ODA_DRAWENTIRE, 0);
            before = width(c.before);
            matched = width(c.matched);
            RECT list{};
            GetWindowRect(picker.matchList.window, &list);
            const auto& screen = platform::gdi::Screen::instance();
            // Scans the full 176 columns, beyond the name's edge too, so that stray blue over the
            // check box is caught.
            for (LONG x = 0; x < 176; ++x) {
                for (LONG y = list.top + rowRect.top; y < list.top + rowRect.bottom; ++y) {
                    if (screen.pixel(x, y) == blue) {
                        blueColumns.push_back(x);
                        // One blue pixel is enough for a column. Leaving the loop here keeps
                        // blueColumns ascending and without duplicates, as the comparison with
                        // expected needs.
                        break;
                    }
                }
            }
        });
        ASSERT_GT(22 + before + matched, 148);  // the match runs past the edge
        // A match that starts past the edge is clamped to 148, which gives an empty rectangle from
        // 148 to 148.
        const LONG left = std::min<LONG>(22 + before, 148);
        auto fills = only(calls, "ExtTextOutW");
        ASSERT_EQ(fills.size(), 2u);
        expectRect(fills[1].rect, left, rowRect.top + 1, 148, rowRect.bottom);
        auto texts = only(calls, "DrawTextW");
        ASSERT_EQ(texts.size(), 2u);
        // The text is passed on whole; the rectangle alone does the cutting.
        EXPECT_EQ(texts[1].text, c.matched);
        expectRect(texts[1].rect, left, rowRect.top + 1, 148, rowRect.bottom);
        // On the screen: blue from the match's start to the edge, and nowhere else.
        std::vector<LONG> expected;
        // For the clamped case left is already 148, so expected stays empty and no column may be
        // blue.
        for (LONG x = left; x < 148; ++x) {
            expected.push_back(x);
        }
        EXPECT_EQ(blueColumns, expected);
    }
}

// The icon by mode and source: contacts 112, SIM entries 113, groups 111, read from the
// pixels drawn at the icon's place.
TEST_F(PickerRenderingTest, EachSourceHasItsIcon) {
    phone_book_fill::contacts({{u"Anna", u"01", {}}});
    phone_book_fill::sim({{u"Sim", u"02"}});
    phone_book_fill::groups({{1, u"Choir"}});
    // Draws the row first, which also sets rowRect, then reads 16 by 16 pixels, row by row, from
    // two pixels inside the row's corner. expected must list its pixels in the same order.
    auto iconAt = [this](int viewRow) {
        draw(viewRow, ODA_DRAWENTIRE, 0);
        RECT list{};
        GetWindowRect(picker.matchList.window, &list);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                pixels.push_back(platform::gdi::Screen::instance().pixel(
                    list.left + 2 + x, list.top + rowRect.top + 2 + y));
            }
        }
        return pixels;
    };
    auto expected = [this](int id) {
        HICON icon = LoadIconW(appModule().instance(), MAKEINTRESOURCEW(id));
        // image is a reference into the icon's data, so the pixels are copied out before
        // DestroyIcon.
        const auto& image = platform::gdi::iconOf(icon)->imageOfSize(16, 16);
        std::vector<std::uint32_t> pixels;
        const std::uint32_t background = platform::gdi::pixelOf(GetSysColor(COLOR_WINDOW));
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            // Transparent pixels let the row show through, so they are expected in the window's
            // background colour.
            pixels.push_back(image.transparent[i] ? background : image.pixels[i]);
        }
        DestroyIcon(icon);
        return pixels;
    };
    std::vector<std::uint32_t> contact, sim, group;
    show({}, [&] {
        contact = iconAt(0);
        sim = iconAt(1);
    });
    // The mode is changed between two runs, so the second one opens with groups in its rows.
    picker.mode = PickMode::Group;
    show({}, [&] { group = iconAt(0); });
    EXPECT_EQ(contact, expected(IDI_CONTACT));
    EXPECT_EQ(sim, expected(IDI_SIM));
    EXPECT_EQ(group, expected(IDI_GROUP));
    // Guards the checks above: if two resources looked alike, a mixed-up icon would pass
    // unnoticed.
    EXPECT_NE(expected(IDI_CONTACT), expected(IDI_SIM));
}

}  // namespace
