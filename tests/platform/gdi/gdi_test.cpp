// Drawing through device contexts onto the device screen, checked on the pixels and on the
// draw-call log.
#include <gtest/gtest.h>

#include <cstring>

#include "../user/user_test.h"
#include "gdi/recorder.h"
#include "gdi/screen.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "testing/tiny_icon.h"

namespace platform::testing {
namespace {

using gdi::screen;

// Takes absolute screen coordinates. The fixture's window starts at y = 20, so client point (5, 5)
// is read as at(5, 25).
COLORREF at(int x, int y) {
    return gdi::colorOf(screen().pixel(x, y));
}

// The caller owns the returned font and deletes it. The face name may have at most 31 characters,
// because lfFaceName holds 32 with its terminator.
HFONT font(const char16_t* face, LONG height, LONG weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = FF_SWISS;
    std::u16string name(face);
    // Copies no terminator; the zeroes from the initialisation of lf end the name.
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// Gives each test a visible window whose client area is 176 x 200 and starts at screen (0, 20).
// The constants in the tests depend on that position and size.
class GdiTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        // A window filling the screen below the title bar.
        window = recorder().create(u"Canvas", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 220});
        pump();
    }
    HWND window = nullptr;
};

TEST_F(GdiTest, ContextsStartAtTheClientAreaAndClipToIt) {
    HWND child = recorder().create(u"", WS_CHILD | WS_VISIBLE, window, 1, {10, 10, 30, 30});
    pump();
    HDC dc = GetDC(child);
    // Reaches past the child on all four sides, so only the context's own clipping can bound the
    // fill.
    RECT everything{-50, -50, 500, 500};
    SetBkColor(dc, RGB(255, 0, 0));
    // With ETO_OPAQUE and no text this fills the rectangle with the background colour. The other
    // tests use the same call to clear the window to a known colour.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &everything, nullptr, 0, nullptr);
    ReleaseDC(child, dc);
    // The child's (10, 10) plus the window's 20 gives screen (10, 30). Right and bottom edges are
    // exclusive, so its last pixel is (29, 49) and (30, 50) is already outside.
    EXPECT_EQ(at(10, 30), RGB(255, 0, 0));  // client (0,0) of the child on the screen
    EXPECT_EQ(at(29, 49), RGB(255, 0, 0));
    EXPECT_NE(at(30, 50), RGB(255, 0, 0));
    EXPECT_NE(at(9, 29), RGB(255, 0, 0));
}

TEST_F(GdiTest, ACoveredWindowDoesNotDrawOverWhatCoversIt) {
    HWND cover = recorder().create(u"Cover", WS_POPUP | WS_VISIBLE, nullptr, 0, {50, 50, 100, 100});
    pump();
    HDC dc = GetDC(window);
    // The whole client area, 220 - 20 = 200 rows high, so the part under the cover is asked for as
    // well.
    RECT all{0, 0, 176, 200};
    SetBkColor(dc, RGB(0, 255, 0));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    ReleaseDC(window, dc);
    EXPECT_EQ(at(40, 60), RGB(0, 255, 0));
    // (60, 60) lies inside the cover's 50 to 100 square. (100, 60) is the first column to the
    // right of it and must be painted again.
    EXPECT_NE(at(60, 60), RGB(0, 255, 0));
    EXPECT_EQ(at(100, 60), RGB(0, 255, 0));
    // Nothing draws over the title bar either.
    EXPECT_NE(at(5, 5), RGB(0, 255, 0));
    DestroyWindow(cover);
}

TEST_F(GdiTest, TheRecorderWritesDownCallsWithTheContextsState) {
    HFONT name = font(u"MS Sans Serif", 14, FW_SEMIBOLD);
    // gdi::recorder() is the draw-call log, a different object from the fixture's recorder(),
    // which creates windows.
    gdi::recorder().start();
    HDC dc = GetDC(window);
    RECT row{0, 0, 176, 35};
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    SetTextColor(dc, GetSysColor(COLOR_STATICTEXT | SYS_COLOR_INDEX_FLAG));
    // The font has to be selected before DrawTextW, since the log entry for that call is expected
    // to carry its face, height and weight.
    HGDIOBJ previous = SelectObject(dc, name);
    RECT text{25, -1, 150, 14};
    DrawTextW(dc, u"Anna Schmidt", -1, &text, DT_SINGLELINE);
    POINT line[2] = {{0, 35}, {176, 35}};
    Polyline(dc, line, 2);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    gdi::recorder().stop();

    std::vector<std::string> functions;
    for (const auto& c : gdi::recorder().calls()) {
        functions.push_back(c.function);
    }
    // Comparing the whole list fixes the order and also shows that GetDC, GetSysColor and
    // ReleaseDC, called while recording, leave no entry.
    EXPECT_EQ(functions,
              (std::vector<std::string>{"SetBkMode", "SetBkColor", "ExtTextOutW", "SetTextColor",
                                        "SelectObject", "DrawTextW", "Polyline", "SelectObject"}));
    // Indexes 2, 5 and 6 are places in the list above: the fill, the text and the line. Adding a
    // drawing call to the sequence shifts them.
    const auto& fill = gdi::recorder().calls()[2];
    EXPECT_EQ(fill.window, window);
    EXPECT_EQ(fill.flags, ETO_OPAQUE);
    EXPECT_EQ(fill.rect.bottom, 35);
    // The colour was set by an earlier SetBkColor, so the entry must hold the context's state and
    // not just the arguments. The index flag makes no difference to the colour.
    EXPECT_EQ(fill.backgroundColor, GetSysColor(COLOR_WINDOW));
    const auto& draw = gdi::recorder().calls()[5];
    EXPECT_EQ(draw.text, u"Anna Schmidt");
    EXPECT_EQ(draw.rect.left, 25);
    // The rectangle is logged as it was passed in: the -1 is not clipped to 0.
    EXPECT_EQ(draw.rect.top, -1);
    EXPECT_EQ(draw.fontFace, u"MS Sans Serif");
    EXPECT_EQ(draw.fontHeight, 14);
    EXPECT_EQ(draw.fontWeight, FW_SEMIBOLD);
    EXPECT_EQ(draw.backgroundMode, TRANSPARENT);
    EXPECT_EQ(draw.textColor, GetSysColor(COLOR_STATICTEXT));
    EXPECT_EQ(gdi::recorder().calls()[6].points.size(), 2u);
    DeleteObject(name);
}

TEST_F(GdiTest, FontsHaveTheirCellHeightAndBoldIsWider) {
    HDC dc = GetDC(window);
    struct Case {
        LONG height;
        LONG weight;
        LONG cell;
    };
    LONG regularWidth = 0;
    // A positive height asks for the cell height itself, so 17 gives 17. A negative one asks for
    // the character height without internal leading, so the cell is taller: -13 gives 15 here.
    for (const Case& c :
         {Case{17, FW_THIN, 17}, Case{12, FW_NORMAL, 12}, Case{-13, FW_NORMAL, 15}}) {
        HFONT f = font(u"Arial", c.height, c.weight);
        SelectObject(dc, f);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(dc, &tm));
        EXPECT_EQ(tm.tmHeight, c.cell) << c.height;
        SIZE size;
        GetTextExtentPoint32W(dc, u"Wide", 4, &size);
        EXPECT_EQ(size.cy, c.cell);
        // Keeps the width at height 12, the height the bold font below is created with, so a
        // difference in size cannot explain the wider text.
        if (c.height == 12) {
            regularWidth = size.cx;
        }
        // A font must not be deleted while a context has it selected, so the stock font takes its
        // place first.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    HFONT bold = font(u"System", 12, FW_SEMIBOLD);
    SelectObject(dc, bold);
    SIZE size;
    GetTextExtentPoint32W(dc, u"Wide", 4, &size);
    EXPECT_GT(size.cx, regularWidth);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(bold);
    ReleaseDC(window, dc);
}

// The right edge of the drawn text: the last column with ink.
int inkRight(int top, int bottom) {
    // Searches columns from the right edge of the 176-pixel screen and returns one past the first
    // inked one, which compares directly with left + width; 0 means no ink. The rows are screen
    // rows, and the area must have been filled with white beforehand.
    for (int x = 175; x >= 0; --x) {
        for (int y = top; y < bottom; ++y) {
            if (at(x, y) != RGB(255, 255, 255)) {
                return x + 1;
            }
        }
    }
    return 0;
}

TEST_F(GdiTest, AMeasuredPrefixEndsWhereTheDrawnPrefixEnds) {
    HDC dc = GetDC(window);
    HFONT f = font(u"MS Sans Serif", 14, FW_NORMAL);
    SelectObject(dc, f);
    const char16_t* text = u"Meeting at noon, bring the slides";
    int extents[64];
    int fit = 0;
    SIZE size;
    // extents[i] is the width of the first i + 1 characters, so extents[32] is that of all 33. fit
    // counts the characters that stay within 100 pixels, which puts the limit between extents[fit
    // - 1] and extents[fit].
    ASSERT_TRUE(GetTextExtentExPointW(dc, text, 33, 100, &fit, extents, &size));
    EXPECT_EQ(size.cx, extents[32]);
    EXPECT_LE(extents[fit - 1], 100);
    EXPECT_GT(extents[fit], 100);
    for (int prefix : {1, 7, fit}) {
        // Each round clears the window, or ink from the previous prefix would be measured too.
        RECT all{0, 0, 176, 200};
        SetBkColor(dc, RGB(255, 255, 255));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        RECT r{10, 10, 176, 40};
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text, prefix, &r, DT_SINGLELINE);
        // Ink ends within the last character's advance (a glyph may stop short of it).
        int right = inkRight(30, 60);
        // The text starts at x = 10, and client rows 10 to 40 are screen rows 30 to 60. With a
        // measured width of 40, the ink's right edge must be from 47 to 50.
        EXPECT_LE(right, 10 + extents[prefix - 1]) << prefix;
        EXPECT_GT(right, 10 + extents[prefix - 1] - 4) << prefix;
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    ReleaseDC(window, dc);
}

TEST_F(GdiTest, TextIsClippedAtItsRectangleAndLineBreaksAreNoNewLines) {
    HDC dc = GetDC(window);
    RECT all{0, 0, 176, 200};
    SetBkColor(dc, RGB(255, 255, 255));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SetBkMode(dc, TRANSPARENT);
    // Client rows 12 to 24, which are screen rows 32 to 44. The message is wider than the 35
    // pixels it gets, so it has to be cut at x = 60.
    RECT r{25, 12, 60, 24};
    DrawTextW(dc, u"A long message\nsecond line", -1, &r, DT_SINGLELINE);
    EXPECT_LE(inkRight(20, 80), 60);
    // These rows start right below the rectangle, where a second line of text would leave ink.
    for (int y = 20 + 24; y < 20 + 60; ++y) {
        for (int x = 0; x < 176; ++x) {
            ASSERT_EQ(at(x, y), RGB(255, 255, 255)) << x << "," << y;
        }
    }
    // DT_CALCRECT draws nothing and writes the measured size into the rectangle. As it starts at
    // 0, its bottom equals the returned height.
    RECT calc{0, 0, 0, 0};
    int height = DrawTextW(dc, u"Hi", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.bottom, height);
    EXPECT_GT(calc.right, 0);
    ReleaseDC(window, dc);
}

TEST_F(GdiTest, FocusRectangleTwiceRestoresThePixels) {
    HDC dc = GetDC(window);
    RECT all{0, 0, 176, 200};
    SetBkColor(dc, RGB(10, 120, 200));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    // Copies the whole screen, so the later comparisons also notice pixels changed outside the
    // focus rectangle.
    std::vector<std::uint32_t> before = screen().pixels();
    RECT focus{5, 5, 60, 30};
    DrawFocusRect(dc, &focus);
    EXPECT_NE(screen().pixels(), before);
    EXPECT_EQ(at(5, 25), RGB(255 - 10, 255 - 120, 255 - 200));  // dotted: (5, 5) is drawn
    // The rectangle is drawn by inverting pixels, so a second call with the same coordinates
    // undoes the first.
    DrawFocusRect(dc, &focus);
    EXPECT_EQ(screen().pixels(), before);
    ReleaseDC(window, dc);
}

// A 2 x 2, 4-bit ICO: red, green / blue, transparent.
TEST_F(GdiTest, IconsHonourTheirMaskAndGoIntoImageLists) {
    std::vector<BYTE> ico = tinyIcon();
    // The entry points at the bytes of ico and the table points at the entry, so all three stay in
    // scope while the module is used.
    ResourceEntry entry{14, 117, ico.data(), static_cast<DWORD>(ico.size())};
    ResourceTable table{&entry, 1};
    HINSTANCE module = RegisterModuleResources(&table);
    HICON icon = LoadIconW(module, MAKEINTRESOURCEW(117));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(118)), nullptr);

    HDC dc = GetDC(window);
    RECT all{0, 0, 176, 200};
    SetBkColor(dc, RGB(200, 200, 200));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    // A width and height of 0 without DI_DEFAULTSIZE mean the icon's own size, here 2 x 2. Client
    // (2, 8) is screen (2, 28).
    EXPECT_TRUE(DrawIconEx(dc, 2, 8, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(at(2, 28), RGB(255, 0, 0));
    EXPECT_EQ(at(3, 28), RGB(0, 255, 0));
    EXPECT_EQ(at(2, 29), RGB(0, 0, 255));
    EXPECT_EQ(at(3, 29), RGB(200, 200, 200));  // transparent: the background stays
    ReleaseDC(window, dc);

    HIMAGELIST list = ImageList_Create(16, 35, ILC_MASK | ILC_COLOR8, 1, 1);
    // Index -1 appends and the new index is returned. The list starts with room for one image, so
    // the second append makes it grow.
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 1);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    // The cell size comes from ImageList_Create, not from the 2 x 2 icon put into it.
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 35);
    EXPECT_TRUE(ImageList_Destroy(list));
    // The list does not take over the icon: it is still there to destroy after the list is gone,
    // and only once.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST_F(GdiTest, CheckBoxesAndSystemColours) {
    HDC dc = GetDC(window);
    RECT box{0, 0, 12, 12};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK);
    std::vector<std::uint32_t> unchecked = screen().pixels();
    // Drawn over the same box with only DFCS_CHECKED added, so the changed pixels come from the
    // check mark.
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    EXPECT_NE(screen().pixels(), unchecked);
    // Screen (0, 20) is the top left corner of the box, where its frame is drawn.
    EXPECT_EQ(at(0, 20), GetSysColor(COLOR_WINDOWTEXT));
    ReleaseDC(window, dc);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG), GetSysColor(COLOR_WINDOW));
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW));
}

}  // namespace
}  // namespace platform::testing
