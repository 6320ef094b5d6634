// ListControl on a real list view and edit control, and the shared owner-draw rule.
#include "ui/list_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/recorder.h"
#include "ui/owner_draw.h"
#include "ui_test.h"

namespace {

// Gives each test a popup parent and a ListControl with no window yet. The cell and state helpers
// read rows back with raw list view messages instead of ListControl's own methods, so a mistake in
// the wrapper cannot confirm itself.
class ListControlTest : public UiTest {
  protected:
    // The base SetUp has to run first: it initialises the module and registers the common controls
    // that createList depends on.
    void SetUp() override {
        UiTest::SetUp();
        parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 20, 176, 180, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    // The row travels in wParam and the column in iSubItem. The buffer starts zeroed, so a cell
    // that yields nothing reads as an empty string, and text beyond 63 characters is cut to leave
    // room for the terminator.
    std::u16string cell(int row, int column) {
        WCHAR text[64] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(list.window, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        return text;
    }
    UINT state(int row, UINT mask) {
        return static_cast<UINT>(
            SendMessageW(list.window, LVM_GETITEMSTATE, static_cast<WPARAM>(row), mask));
    }
    HWND parent = nullptr;
    ListControl list;
};

TEST_F(ListControlTest, CreatesItsControlsWithTheModuleInstance) {
    ListControl edit;
    RECT rect{2, 3, 102, 43};
    ASSERT_NE(edit.createEdit(parent, rect, u"hello", WS_CHILD | WS_VISIBLE, 0, 1007, nullptr),
              nullptr);
    EXPECT_EQ(GetDlgItem(parent, 1007), edit.window);
    RECT placed;
    GetWindowRect(edit.window, &placed);
    // The RECT holds edges, not a size: 102 - 2 gives the width 100, and 43 - 3 gives the height
    // 40.
    EXPECT_EQ(placed.right - placed.left, 100);
    EXPECT_EQ(placed.bottom - placed.top, 40);
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongW(edit.window, GWL_HINSTANCE)),
              appModule().instance());
    WCHAR text[16];
    GetWindowTextW(edit.window, text, 16);
    EXPECT_EQ(std::u16string(text), u"hello");

    ASSERT_NE(list.createList(parent, rect, u"", WS_CHILD | LVS_REPORT, 0, 50, nullptr), nullptr);
    EXPECT_EQ(GetDlgItem(parent, 50), list.window);
}

TEST_F(ListControlTest, RowsCellsChecksAndSelection) {
    RECT rect{0, 0, 176, 100};
    list.createList(parent, rect, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 50,
                    nullptr);
    // Two columns are needed because setCell below writes to sub-item 1, which is the second
    // column.
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW c{LVCF_WIDTH, 0, 80, nullptr, 0, column};
        SendMessageW(list.window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&c));
    }
    EXPECT_EQ(list.insertRowText(0, u"Ann"), 0);
    EXPECT_EQ(list.insertRowText(5, u"Bob"), 1);  // past the end: appended
    // Inserting at row 1 pushes Bob from row 1 to row 2, so the checks below look for Cy at 1 and
    // Bob at 2. State image 1 is the unchecked box, so Cy starts unchecked.
    EXPECT_EQ(list.insertRow(LVIF_TEXT | LVIF_STATE | LVIF_PARAM, 1, u"Cy",
                             INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK, 0, 42),
              1);
    EXPECT_TRUE(list.setCell(2, 1, LVIF_TEXT, u"555", 0, 0, 0, 0));
    EXPECT_EQ(cell(0, 0), u"Ann");
    EXPECT_EQ(cell(1, 0), u"Cy");
    EXPECT_EQ(cell(2, 0), u"Bob");
    EXPECT_EQ(cell(2, 1), u"555");
    EXPECT_EQ(checkStateOf(state(1, LVIS_STATEIMAGEMASK)), 1u);

    // Checking moves the state image from 1 to 2 and unchecking moves it back to 1; the image
    // index is therefore the check state plus one.
    EXPECT_TRUE(list.setCheck(1, true));
    EXPECT_EQ(checkStateOf(state(1, LVIS_STATEIMAGEMASK)), 2u);
    EXPECT_TRUE(list.setCheck(1, false));
    EXPECT_EQ(checkStateOf(state(1, LVIS_STATEIMAGEMASK)), 1u);
    // Only rows 0 to 2 exist, so row 9 must be reported as a failure.
    EXPECT_FALSE(list.setCheck(9, true));

    list.selectRow(2);
    EXPECT_EQ(state(2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    list.selectRow(0);
    EXPECT_EQ(state(0, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(state(2, LVIS_SELECTED), 0u);  // single selection
}

// What one row request draws, as the looks it fills and the contents drawn over each.
class LookLog final : public RowPainter {
  public:
    void beginRow(const DRAWITEMSTRUCT&) override { log.push_back("begin"); }
    // The text colour is the only sign of which look is being drawn, so the highlight colour is
    // logged as "selected" and every other colour as "normal".
    void drawRowContents(const DRAWITEMSTRUCT&, COLORREF textColour) override {
        log.push_back(textColour == GetSysColor(COLOR_HIGHLIGHTTEXT) ? "selected" : "normal");
    }
    void endRow(const DRAWITEMSTRUCT&) override { log.push_back("end"); }
    std::vector<std::string> log;
};

TEST_F(ListControlTest, OwnerDrawnRowsFollowTheSharedRule) {
    struct Case {
        UINT type;
        UINT item;
        UINT action;
        UINT state;
        LRESULT result;
        std::vector<std::string> looks;
    };
    // Item -1 is an empty list: result 0 and no painter calls. A type other than a list view gives
    // 1, also without drawing. Drawing the entire row paints the normal look and then, if
    // selected, the selected look over it; a selection change paints just the look for the new
    // state; a focus change paints neither, yet still begins and ends the row.
    const Case cases[] = {
        {ODT_LISTVIEW, static_cast<UINT>(-1), ODA_DRAWENTIRE, 0, 0, {}},
        {1, 0, ODA_DRAWENTIRE, 0, 1, {}},
        {ODT_LISTVIEW, 0, ODA_DRAWENTIRE, 0, 1, {"begin", "normal", "end"}},
        {ODT_LISTVIEW, 0, ODA_DRAWENTIRE, ODS_SELECTED, 1, {"begin", "normal", "selected", "end"}},
        {ODT_LISTVIEW, 0, ODA_SELECT, ODS_SELECTED, 1, {"begin", "selected", "end"}},
        {ODT_LISTVIEW, 0, ODA_SELECT, 0, 1, {"begin", "normal", "end"}},
        {ODT_LISTVIEW, 0, ODA_FOCUS, ODS_FOCUS | ODS_SELECTED, 1, {"begin", "end"}},
    };
    HDC dc = GetDC(parent);
    auto& recorder = platform::gdi::recorder();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " state " << c.state);
        LookLog painter;
        DRAWITEMSTRUCT item{c.type, 50, c.item, c.action, c.state, parent, dc, {0, 0, 176, 35}, 0};
        // The same recorder serves every case, so it is cleared first; otherwise the fills of one
        // case would be counted in the next.
        recorder.clear();
        recorder.start();
        EXPECT_EQ(drawOwnerDrawnRow(item, painter), c.result);
        recorder.stop();
        EXPECT_EQ(painter.log, c.looks);
        // Each look fills the row first, with its own background.
        std::vector<COLORREF> fills;
        for (const auto& call : recorder.calls()) {
            if (call.function == "ExtTextOutW") {
                EXPECT_EQ(call.flags, ETO_OPAQUE);
                EXPECT_EQ(call.rect.bottom, 35);
                fills.push_back(call.backgroundColor);
            }
        }
        // "begin" and "end" add no colour. A selected row drawn entire therefore expects two
        // fills, window then highlight, and a focus change expects none.
        std::vector<COLORREF> expected;
        for (const auto& look : c.looks) {
            if (look == "normal")
                expected.push_back(GetSysColor(COLOR_WINDOW));
            if (look == "selected")
                expected.push_back(GetSysColor(COLOR_HIGHLIGHT));
        }
        EXPECT_EQ(fills, expected);
    }
    ReleaseDC(parent, dc);
}

}  // namespace
