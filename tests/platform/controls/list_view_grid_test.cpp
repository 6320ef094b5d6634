// A report list with LVS_EX_GRIDLINES inside its WS_BORDER frame, read on the screen: a line
// below every row place down to the bottom of the view, one at the right edge of every
// column, and owner-drawn rows drawn between the lines between rows, under the column lines.
#include <gtest/gtest.h>

#include "../user/user_test.h"
#include "gdi/screen.h"
#include "platform/controls.h"

namespace platform::testing {
namespace {

class ListViewGridTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        parent = recorder().create(u"Screen", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
        recorder().answer(parent,
                          [this](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
                              if (m != WM_DRAWITEM) {
                                  return std::nullopt;
                              }
                              auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
                              items.push_back(item->rcItem);
                              FillRect(item->hDC, &item->rcItem,
                                       static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                              return 1;
                          });
    }

    // A framed list at (0, 0) of the screen's client area, 150 × 60: its client area is
    // 148 × 58 from (1, 21) on the screen, two columns of 60 and 50 pixels.
    HWND list(DWORD style) {
        HWND l = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                 WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | style, 0, 0, 150,
                                 60, parent, reinterpret_cast<HMENU>(51), nullptr, nullptr);
        SendMessageW(l, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        for (int width : {60, 50}) {
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH;
            column.cx = width;
            SendMessageW(l, LVM_INSERTCOLUMNW, 9, reinterpret_cast<LPARAM>(&column));
        }
        return l;
    }
    void insert(HWND l, int at) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = at;
        item.pszText = const_cast<LPWSTR>(u"");
        SendMessageW(l, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // What the list shows at a point of its client area.
    static COLORREF at(int x, int y) { return gdi::colorOf(gdi::screen().pixel(1 + x, 21 + y)); }

    HWND parent = nullptr;
    std::vector<RECT> items;
    const COLORREF grid = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW),
                   black = RGB(0, 0, 0);
};

TEST_F(ListViewGridTest, AnEmptyListShowsWhereItsRowsGo) {
    list(LVS_SINGLESEL);
    pump();
    // Rows of 16 pixels and a line each: lines at 16, 33 and 50 across the whole width.
    for (int y = 0; y < 58; ++y) {
        bool line = y == 16 || y == 33 || y == 50;
        for (int x = 0; x < 148; ++x) {
            bool column = x == 59 || x == 109;
            ASSERT_EQ(at(x, y), line || column ? grid : window) << x << "," << y;
        }
    }
    EXPECT_EQ(gdi::colorOf(gdi::screen().pixel(0, 20)), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(ListViewGridTest, OwnerDrawnRowsLieBetweenTheLinesAndUnderTheColumnLines) {
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER);
    for (int i = 0; i < 4; ++i) {
        insert(l, i);
    }
    pump();
    // 58 pixels of 17-pixel places: rows 0 to 3 drawn, row 3 partly in view.
    ASSERT_EQ(items.size(), 4u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].top, static_cast<LONG>(i) * 17);
        EXPECT_EQ(items[i].bottom, static_cast<LONG>(i) * 17 + 16);
        EXPECT_EQ(items[i].right, 148);
    }
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(l, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&bounds)));
    EXPECT_EQ(bounds.top, 34);
    EXPECT_EQ(bounds.bottom, 50);

    auto expectGridOverRows = [&] {
        for (int y : {0, 15, 17, 49, 51, 57}) {
            EXPECT_EQ(at(0, y), black) << y;
            EXPECT_EQ(at(59, y), grid) << y;
            EXPECT_EQ(at(109, y), grid) << y;
            EXPECT_EQ(at(147, y), black) << y;
        }
        for (int y : {16, 33, 50}) {
            EXPECT_EQ(at(0, y), grid) << y;
            EXPECT_EQ(at(100, y), grid) << y;
        }
    };
    expectGridOverRows();
    // A selection draws its rows at once, through the list's own context: the lines stay.
    items.clear();
    LVITEMW item{};
    item.mask = LVIF_STATE;
    item.iItem = 1;
    item.state = item.stateMask = LVIS_SELECTED;
    SendMessageW(l, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ASSERT_FALSE(items.empty());
    expectGridOverRows();
}

TEST_F(ListViewGridTest, TurningTheGridOffGivesTheRowsTheirPixelsBack) {
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDRAWFIXED);
    insert(l, 0);
    insert(l, 1);
    SendMessageW(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, 0);
    pump();
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(l, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds)));
    EXPECT_EQ(bounds.top, 16);
    EXPECT_EQ(at(59, 5), black);
    EXPECT_EQ(at(10, 16), black);
    EXPECT_EQ(at(10, 40), window);
}

}  // namespace
}  // namespace platform::testing
