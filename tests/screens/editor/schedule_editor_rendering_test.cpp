// What the recipient list draws, read from the draw-call recorder: the name in its font,
// rectangle and colours, the selected look over the normal one, the focus rectangle only
// while the list has the focus, and never the number.
#include <gtest/gtest.h>

#include "editor_screen_test.h"
#include "gdi/screen.h"

namespace {

using platform::gdi::DrawCall;

using EditorRenderingTest = EditorScreenTest;

TEST_F(EditorRenderingTest, RowsShowTheNameInTheirLookAndTheFocusOnlyWithTheList) {
    std::vector<DrawCall> focused, unfocused;
    auto repaint = [&] {
        InvalidateRect(list(), nullptr, TRUE);
        UpdateWindow(list());
    };
    addRecipients({{u"Ann", u"+4917011"}, {u"Bob", u"+4917022"}});  // Bob selected, list focused
    script().then([&] {
        focused = recordedFor(list(), repaint);
        SetFocus(edit());
        unfocused = recordedFor(list(), repaint);
    });
    closeEditor();
    run();

    auto fills = only(focused, "ExtTextOutW");
    auto texts = only(focused, "DrawTextW");
    // Ann normal; Bob normal, then selected over it; then the list's own fill below the rows.
    ASSERT_EQ(fills.size(), 4u);
    ASSERT_EQ(texts.size(), 3u);
    const RECT ann = fills[0].rect, bob = fills[1].rect;
    EXPECT_EQ(ann.left, 0);
    EXPECT_EQ(ann.top, 0);
    // A grid line of its own pixel row lies between the rows, outside what the rows are given.
    EXPECT_EQ(bob.top, ann.bottom + 1);
    expectRect(fills[2].rect, bob.left, bob.top, bob.right, bob.bottom);
    EXPECT_EQ(fills[3].rect.top, bob.bottom + 1);
    auto lines = only(focused, "FillRect");
    ASSERT_FALSE(lines.empty());
    expectRect(lines[0].rect, 0, ann.bottom, ann.right, ann.bottom + 1);
    expectRect(lines[1].rect, 0, bob.bottom, bob.right, bob.bottom + 1);
    EXPECT_EQ(lines[0].value, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(focused.back().function, "FillRect");  // the grid comes after the rows
    EXPECT_EQ(fills[0].flags, ETO_OPAQUE);
    EXPECT_EQ(fills[0].backgroundColor, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(fills[1].backgroundColor, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(fills[2].backgroundColor, GetSysColor(COLOR_HIGHLIGHT));

    EXPECT_EQ(texts[0].text, u"Ann");
    EXPECT_EQ(texts[1].text, u"Bob");
    EXPECT_EQ(texts[2].text, u"Bob");
    expectRect(texts[0].rect, ann.left + 2, ann.top + 1, ann.left + 148, ann.bottom);
    expectRect(texts[2].rect, bob.left + 2, bob.top + 1, bob.left + 148, bob.bottom);
    EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_STATICTEXT));
    EXPECT_EQ(texts[2].textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (const DrawCall& text : texts) {
        EXPECT_EQ(text.fontFace, u"Arial");
        EXPECT_EQ(text.fontHeight, 16);
        EXPECT_EQ(text.fontWeight, FW_SEMIBOLD);
        EXPECT_EQ(text.flags, DT_SINGLELINE);
        EXPECT_EQ(text.backgroundMode, TRANSPARENT);
    }

    auto marks = only(focused, "DrawFocusRect");
    ASSERT_EQ(marks.size(), 1u);
    expectRect(marks[0].rect, bob.left, bob.top + 1, bob.right - 1, bob.bottom);
    EXPECT_TRUE(only(unfocused, "DrawFocusRect").empty());
    EXPECT_EQ(only(unfocused, "DrawTextW").size(), 3u);

    // The number is never drawn.
    for (const auto& calls : {focused, unfocused}) {
        for (const DrawCall& call : calls) {
            EXPECT_EQ(call.text.find(u"+49"), std::u16string::npos) << call.function;
        }
    }
}

// On the screen: the rectangle comes with the focus and goes with it.
TEST_F(EditorRenderingTest, TheFocusRectangleLeavesWithTheFocus) {
    std::vector<std::uint32_t> withFocus, withoutFocus;
    auto rowEdge = [&] {
        RECT row{};  // left LVIR_BOUNDS: the whole row
        EXPECT_TRUE(SendMessageW(list(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
        POINT corner{row.left, row.top + 1};
        ClientToScreen(list(), &corner);  // inside the list's frame
        std::vector<std::uint32_t> pixels;
        for (int x = 0; x < 40; ++x) {
            pixels.push_back(platform::gdi::screen().pixel(corner.x + x, corner.y));
        }
        return pixels;
    };
    addRecipients({{u"Ann", u"+4917011"}});
    script().then([&] { withFocus = rowEdge(); });
    script().then([&] { SetFocus(edit()); });
    script().then([&] { withoutFocus = rowEdge(); });
    closeEditor();
    run();
    const std::uint32_t highlight = platform::gdi::pixelOf(GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(withFocus, std::vector<std::uint32_t>(40, highlight));  // the dotted line
    EXPECT_EQ(withoutFocus, std::vector<std::uint32_t>(40, highlight));
}

TEST_F(EditorRenderingTest, ANameIsDrawnToFiftyFourCharacters) {
    std::vector<DrawCall> calls;
    addRecipients({{std::u16string(60, u'n'), u"+4917011"}});
    script().then([&] {
        calls = recordedFor(list(), [&] {
            InvalidateRect(list(), nullptr, TRUE);
            UpdateWindow(list());
        });
    });
    closeEditor();
    run();
    auto texts = only(calls, "DrawTextW");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, std::u16string(54, u'n'));
}

TEST_F(EditorRenderingTest, RequestsThatDrawNothing) {
    struct Case {
        UINT type;
        UINT item;
        LRESULT result;
    };
    std::vector<LRESULT> results;
    std::vector<size_t> drawn;
    addRecipients({{u"Ann", u"+4917011"}});
    script().then([&] {
        for (Case c :
             {Case{ODT_LISTVIEW, static_cast<UINT>(-1), 0}, Case{1 /* a menu item */, 0, 1}}) {
            HDC dc = GetDC(list());
            DRAWITEMSTRUCT item{};
            item.CtlType = c.type;
            item.CtlID = IDC_RECIPIENT_LIST;
            item.itemID = c.item;
            item.itemAction = ODA_DRAWENTIRE;
            item.hwndItem = list();
            item.hDC = dc;
            item.rcItem = RECT{0, 0, 148, 17};
            auto calls = recordedFor(list(), [&] {
                results.push_back(SendMessageW(editor.window, WM_DRAWITEM, IDC_RECIPIENT_LIST,
                                               reinterpret_cast<LPARAM>(&item)));
            });
            drawn.push_back(calls.size());
            ReleaseDC(list(), dc);
        }
    });
    closeEditor();
    run();
    EXPECT_EQ(results, (std::vector<LRESULT>{0, 1}));
    EXPECT_EQ(drawn, (std::vector<size_t>{0, 0}));
}

// A message longer than the field: the line being typed shows whole, with the caret, above
// the soft-key bar; no line is drawn cut at the field's bottom.
TEST_F(EditorRenderingTest, TheMessageShowsTheLineBeingTypedWholeAboveTheSoftKeys) {
    std::vector<DrawCall> calls;
    RECT client{}, field{};
    script().type(u"one\rtwo\rthree\rfour\rfive\rsix");
    script().then([&] {
        GetClientRect(edit(), &client);
        GetWindowRect(edit(), &field);
        calls = recordedFor(edit(), [&] {
            InvalidateRect(edit(), nullptr, TRUE);
            UpdateWindow(edit());
        });
    });
    closeEditor();
    run();
    auto lines = only(calls, "DrawTextW");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, u"six");
    for (const DrawCall& line : lines) {
        EXPECT_LE(line.rect.bottom, client.bottom) << "cut: " << line.rect.bottom;
    }
    auto caret = only(calls, "Polyline");
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret[0].points[0].y, lines.back().rect.top);
    EXPECT_LE(field.bottom, 220 - 20);  // the field ends above the soft-key bar
}

}  // namespace
