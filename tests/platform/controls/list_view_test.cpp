// The report list view through its messages, keys and owner-draw requests.
#include <gtest/gtest.h>

#include <functional>

#include "../user/user_test.h"
#include "automation/description.h"
#include "controls/listview/list_view.h"
#include "gdi/recorder.h"
#include "gdi/screen.h"
#include "platform/controls.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "testing/tiny_icon.h"

namespace platform::testing {
namespace {

// Drives a report list through window messages, scripted keys and paints, and checks what it
// answers, what it tells its parent and what reaches the screen. The fixture makes the parent
// window, whose handler both records the list's notifications and draw requests and answers them
// as its fields say. A test sets those fields first, makes a list with the helpers, then causes
// the event and reads the records. Scripted keys and paints wait for pump(), while a sent message
// has done its work on return. Tests that count draws or requests clear the records just before
// the step they measure.
class ListViewTest : public UserTest {
  protected:
    // The window is made after the base set-up and the registration of the common controls, as
    // each list is created as a child of this parent. Messages the handler does not know get
    // nullopt instead of an answer of its own.
    void SetUp() override {
        UserTest::SetUp();
        INITCOMMONCONTROLSEX init{8, ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        parent = recorder().create(u"Screen", WS_POPUP | WS_VISIBLE, nullptr, 0, {0, 20, 176, 200});
        recorder().answer(
            parent, [this](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
                if (m == WM_NOTIFY) {
                    auto* header = reinterpret_cast<NMHDR*>(lp);
                    codes.push_back(header->code);
                    // Tested before the code looks further into the notification, and left at
                    // once: the list that sent it is gone after DestroyWindow.
                    if (header->code == destroyOn) {
                        DestroyWindow(header->hwndFrom);
                        return 0;
                    }
                    if (header->code == LVN_KEYDOWN) {
                        auto* key = reinterpret_cast<NMLVKEYDOWN*>(lp);
                        // The key is recorded before it may be cleared below, so keys also holds
                        // the ones the parent takes for itself.
                        keys.push_back(key->wVKey);
                        if (key->wVKey == consume) {
                            // A key set to 0 in the notification tells the list to leave it alone:
                            // with consume at VK_UP the mark stays on its row.
                            key->wVKey = 0;
                        }
                    }
                    if (header->code == LVN_GETDISPINFOW) {
                        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lp);
                        requests.push_back(info->item.iItem);
                        // Selects from inside the request, so the list gets LVM_SETITEMW while it
                        // still waits for this answer.
                        if (info->item.iItem == selectWhenAsked) {
                            select(header->hwndFrom, selectWhenAsked);
                        }
                        // A value that tells the rows apart: row 2 answers 102, which a test later
                        // finds as itemData in the draw request of that row.
                        info->item.lParam = 100 + info->item.iItem;
                        ++dispInfoRequests;
                        // State is answered when the list asks for it and the test has set
                        // stateImageOf; otherwise the state field stays as it came. Image 2 gives
                        // 0x2000, cut to the bits asked for.
                        if ((info->item.mask & LVIF_STATE) && stateImageOf) {
                            info->item.state =
                                INDEXTOSTATEIMAGEMASK(stateImageOf(info->item.iItem)) &
                                info->item.stateMask;
                            stateMasksAsked.push_back(info->item.stateMask);
                        }
                        // A request without LVIF_TEXT brings no promise of a text buffer, so the
                        // handler returns before it writes to pszText.
                        if (!(info->item.mask & LVIF_TEXT)) {
                            return 0;
                        }
                        // Row and column are one character each, '0' plus the number, so they read
                        // as digits from 0 to 9 only; row 25 would show as 'I'.
                        std::u16string text =
                            u"row " +
                            std::u16string(1, static_cast<char16_t>(u'0' + info->item.iItem)) +
                            u" cell " +
                            std::u16string(1, static_cast<char16_t>(u'0' + info->item.iSubItem));
                        lstrcpy(info->item.pszText, text, info->item.cchTextMax);
                    }
                    return 0;
                }
                if (m == WM_DRAWITEM) {
                    // Copied, as the structure belongs to the sender and lasts for the message
                    // only. Tests read its numbers, rectangle and states later, not its device
                    // context.
                    draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
                    if (drawRow) {
                        drawRow(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
                    }
                    return 1;
                }
                return std::nullopt;
            });
    }

    // Copies at most room - 1 characters and ends them with a zero, so room must be at least 1.
    // With room 4, "row 3 cell 1" becomes "row". Inside the class this name hides the Windows
    // function.
    static void lstrcpy(LPWSTR to, const std::u16string& from, int room) {
        size_t n = std::min<size_t>(from.size(), static_cast<size_t>(room - 1));
        std::copy_n(from.data(), n, to);
        to[n] = 0;
    }

    // Makes a visible report list without a border, so its client area is the whole of r. The
    // default height of 160 holds ten rows of 16 pixels. No columns are inserted, so the tests
    // address cells by subitem number alone.
    HWND list(DWORD style, DWORD exStyle = 0, RECT r = {0, 0, 176, 160}) {
        HWND l = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | style, r.left,
                                 r.top, r.right - r.left, r.bottom - r.top, parent,
                                 reinterpret_cast<HMENU>(50), nullptr, nullptr);
        // A mask of 0 makes exStyle replace the whole extended style, not just chosen bits of it.
        SendMessageW(l, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle));
        return l;
    }

    // Returns the index the list gave the row, which can differ from at, or -1 if it refused.
    int insert(HWND l, int at, const char16_t* text) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = at;
        item.pszText = const_cast<LPWSTR>(text);
        return static_cast<int>(
            SendMessageW(l, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }

    void setCell(HWND l, int row, int column, const char16_t* text) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = column;
        item.pszText = const_cast<LPWSTR>(text);
        SendMessageW(l, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }

    // The buffer starts full of '#', not zeros, so an empty result means the list itself wrote the
    // terminator. Room is both the buffer's size and the limit told to the list, and must be at
    // least 1.
    std::u16string cell(HWND l, int row, int column, int room = 64) {
        std::vector<WCHAR> buffer(static_cast<size_t>(room), u'#');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = room;
        SendMessageW(l, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        return buffer.data();
    }

    // Gives the row selection and focus in one message. In an LVS_SINGLESEL list this takes the
    // selection from the row that had it. The state mask names just these two bits, so a check
    // mark is left as it is.
    void select(HWND l, int row) {
        LVITEMW item{};
        item.mask = LVIF_STATE;
        item.iItem = row;
        item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(l, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }

    // The selection mark is a row index kept apart from the selected state; it is -1 once the last
    // row has been deleted.
    int mark(HWND l) { return static_cast<int>(SendMessageW(l, LVM_GETSELECTIONMARK, 0, 0)); }

    HWND parent = nullptr;
    std::vector<UINT> codes;
    std::vector<WORD> keys;
    // The key the parent takes for itself; 0xFFFF is no virtual key, so by default none is taken.
    WORD consume = 0xFFFF;
    UINT destroyOn = 0;  // a notification on which the parent destroys the list
    std::vector<DRAWITEMSTRUCT> draws;
    int dispInfoRequests = 0;
    std::vector<int> requests;  // the rows an owner-data list asked for
    int selectWhenAsked = -1;   // a row the parent selects when the list asks for it
    std::function<void(const DRAWITEMSTRUCT&)> drawRow;  // how the parent draws a row
    std::function<UINT(int)> stateImageOf;               // the parent's state image of each row
    // The state bits named in each request that stateImageOf answered, in order.
    std::vector<UINT> stateMasksAsked;
};

// Covers where a row lands and how its text comes back: an index past the end appends, a negative
// one is refused.
TEST_F(ListViewTest, CellsAreTextReadBackWithinTheBuffer) {
    HWND l = list(LVS_SINGLESEL);
    EXPECT_EQ(insert(l, 0, u"first"), 0);
    EXPECT_EQ(insert(l, 99, u"appended"), 1);  // past the end appends
    // Pushes the two earlier rows down, so "appended" is now row 2 and "first" is row 1.
    EXPECT_EQ(insert(l, 0, u"new first"), 0);
    // Column 4 takes text although columns 1 to 3 of this row have none; column 3 then reads as
    // empty.
    setCell(l, 2, 4, u"7");
    EXPECT_EQ(cell(l, 0, 0), u"new first");
    EXPECT_EQ(cell(l, 2, 0), u"appended");
    EXPECT_EQ(cell(l, 2, 4), u"7");
    EXPECT_EQ(cell(l, 2, 3), u"");
    EXPECT_EQ(cell(l, 1, 0, 4), u"fir");  // at most room - 1 characters, always terminated
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMCOUNT, 0, 0), 3);
    LVITEMW bad{};
    bad.mask = LVIF_TEXT;
    bad.iItem = -1;
    EXPECT_EQ(SendMessageW(l, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&bad)), -1);
}

// Cells of every length, through rows inserted before others, cells changed from short to
// long and back, and rows deleted, read back as the rows of a plain model of the table.
TEST_F(ListViewTest, CellsOfEveryLengthStayWithTheirRows) {
    HWND l = list(LVS_SINGLESEL);
    // What the list should hold: four cells a row, changed in step with each message. A cell never
    // set stays an empty string here and must read as empty from the list.
    std::vector<std::vector<std::u16string>> model;
    auto text = [](int length, char16_t letter) { return std::u16string(length, letter); };
    auto insertRow = [&](int at, const std::u16string& first) {
        // A failed ASSERT leaves this lambda, not the test, so the model stays without the row and
        // the count below fails too.
        ASSERT_EQ(insert(l, at, first.c_str()), at);
        model.insert(model.begin() + at, std::vector<std::u16string>(4));
        model[static_cast<size_t>(at)][0] = first;
    };
    auto set = [&](int row, int column, const std::u16string& value) {
        setCell(l, row, column, value.c_str());
        model[static_cast<size_t>(row)][static_cast<size_t>(column)] = value;
    };
    // Column 3 gets 160 - length characters, so short and long cells share a row: 160 beside 0,
    // 148 beside 12, 0 beside 160. Column 2 is left unset.
    for (int length : {0, 1, 11, 12, 13, 160}) {
        int row = static_cast<int>(model.size());
        insertRow(row, text(length, u'a'));
        set(row, 1, text(length, u'b'));
        set(row, 3, text(160 - length, u'c'));
    }
    insertRow(0, text(13, u'd'));  // before every other row
    insertRow(3, text(12, u'e'));
    set(3, 2, text(200, u'f'));
    set(3, 2, text(5, u'g'));   // long to short
    set(1, 1, text(40, u'h'));  // short to long
    set(5, 0, u"");
    // Eight rows stand here. Removing row 2 and then row 0 leaves six, and the row inserted at 3
    // ends up at 1. The model is cut in the same order, as each index counts the rows of that
    // moment.
    ASSERT_TRUE(SendMessageW(l, LVM_DELETEITEM, 2, 0));
    model.erase(model.begin() + 2);
    ASSERT_TRUE(SendMessageW(l, LVM_DELETEITEM, 0, 0));
    model.erase(model.begin());

    ASSERT_EQ(SendMessageW(l, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(model.size()));
    for (size_t row = 0; row < model.size(); ++row) {
        for (size_t column = 0; column < 4; ++column) {
            // A room of 256 is more than the longest text written, 200 characters, so nothing is
            // cut and a difference is the list's.
            EXPECT_EQ(cell(l, static_cast<int>(row), static_cast<int>(column), 256),
                      model[row][column])
                << "row " << row << " column " << column;
        }
    }
}

// With LVS_EX_CHECKBOXES a new row starts unchecked, as state image 1, without the test setting a
// state; image 2 is the checked one.
TEST_F(ListViewTest, CheckBoxesAreStateImagesOneAndTwo) {
    HWND l = list(LVS_SINGLESEL, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    insert(l, 0, u"Anna");
    auto image = [&] {
        // The state image index lies in bits 12 to 15 of the state: 0x2000 masked and shifted
        // gives 2.
        return (SendMessageW(l, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK) & 0xF000) >> 12;
    };
    EXPECT_EQ(image(), 1);
    LVITEMW check{};
    check.mask = LVIF_STATE;
    // The mask names the state image bits alone, so the message cannot touch selection or focus.
    check.stateMask = LVIS_STATEIMAGEMASK;
    check.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageW(l, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&check));
    EXPECT_EQ(image(), 2);
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 0, LVIS_SELECTED),
              0);  // the mark is apart from selection
}

// The mark is an index that follows deletions: it drops by one when a row above it goes, stays
// when its own or a later row goes, and is held to the last row, or to -1 when no row is left.
TEST_F(ListViewTest, DeletingMovesLaterRowsUpAndKeepsTheMarkWhereItStood) {
    struct Case {
        int mark;
        int removed;
        int markAfter;
        int rowsAfter;
    };
    // From four rows A to D: mark 2 with row 0 removed becomes 1. Mark 1 with row 1 removed stays
    // 1, now on C. Mark 3 with row 3 removed falls back to 2, the new last row. The last case
    // removes a lone row.
    for (const Case& c : {Case{2, 0, 1, 3}, Case{1, 1, 1, 3}, Case{3, 3, 2, 3}, Case{0, 2, 0, 3},
                          Case{0, 0, -1, 0}}) {
        HWND l = list(LVS_SINGLESEL);
        // One more than should remain, as each case deletes one row.
        int rows = c.rowsAfter + 1;
        for (int i = 0; i < rows; ++i) {
            insert(l, i, std::u16string(1, static_cast<char16_t>(u'A' + i)).c_str());
        }
        SendMessageW(l, LVM_SETSELECTIONMARK, 0, c.mark);
        select(l, c.mark);
        EXPECT_TRUE(SendMessageW(l, LVM_DELETEITEM, static_cast<WPARAM>(c.removed), 0));
        EXPECT_EQ(mark(l), c.markAfter) << c.mark << " " << c.removed;
        EXPECT_EQ(SendMessageW(l, LVM_GETITEMCOUNT, 0, 0), c.rowsAfter);
        // When the marked row is the one removed, the selected row went with it and there is no
        // letter to look for.
        if (c.removed != c.mark && c.rowsAfter > 0) {
            // The selected row is the same row as before, wherever it is now.
            int selected = static_cast<int>(
                SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            // Rows are lettered by their first place, so the letter finds the row whatever its
            // index is now: C was row 2 and is row 1 after A goes.
            EXPECT_EQ(cell(l, selected, 0),
                      std::u16string(1, static_cast<char16_t>(u'A' + c.mark)));
        }
        DestroyWindow(l);
    }
}

// The arrow keys move selection, focus and mark together and stop at the first and last row.
// LVN_KEYDOWN reaches the parent before the list acts, for keys the list does nothing with as
// well.
TEST_F(ListViewTest, UpAndDownMoveWithoutWrappingAndTheParentSeesEveryKeyFirst) {
    HWND l = list(LVS_SINGLESEL);
    for (int i = 0; i < 3; ++i) {
        insert(l, i, u"row");
    }
    // The scripted keys go to the window with the focus, so the list must have it before they are
    // pumped.
    SetFocus(l);
    select(l, 0);
    SendMessageW(l, LVM_SETSELECTIONMARK, 0, 0);
    // From row 0 the three Downs go to 1, 2 and 2 again; '5' and Left change no row.
    script().press(VK_DOWN).press(VK_DOWN).press(VK_DOWN).press('5').press(VK_LEFT);
    pump();
    EXPECT_EQ(mark(l), 2);  // no wrap past the last row
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    EXPECT_EQ(keys, (std::vector<WORD>{VK_DOWN, VK_DOWN, VK_DOWN, '5', VK_LEFT}));
    consume = VK_UP;
    script().press(VK_UP);
    pump();
    EXPECT_EQ(mark(l), 2);  // the parent took Up
    consume = 0xFFFF;
    // From row 2 the three Ups go to 1, 0 and 0 again.
    script().press(VK_UP).press(VK_UP).press(VK_UP);
    pump();
    EXPECT_EQ(mark(l), 0);
    EXPECT_NE(std::find(codes.begin(), codes.end(), NM_SETFOCUS), codes.end());
}

// A screen may end from the list's own notification; the list must not touch itself after.
TEST_F(ListViewTest, TheParentMayDestroyTheListFromItsNotifications) {
    struct Case {
        UINT code;
        UINT key;  // pressed after the focus is given, or 0
        DWORD style;
    };
    for (const Case& c :
         {Case{NM_SETFOCUS, 0, 0}, Case{LVN_KEYDOWN, VK_DOWN, 0}, Case{LVN_KEYDOWN, VK_UP, 0},
          Case{NM_KILLFOCUS, 0, 0}, Case{LVN_GETDISPINFOW, 0, LVS_OWNERDATA}}) {
        // Set before the list exists, so the first notification with this code ends it, whichever
        // step below brings it.
        destroyOn = c.code;
        HWND l = list(LVS_SINGLESEL | c.style);
        if (c.style & LVS_OWNERDATA) {
            SendMessageW(l, LVM_SETITEMCOUNT, 3, 0);
        } else {
            for (int i = 0; i < 3; ++i) {
                insert(l, i, u"row");
            }
        }
        select(l, 1);
        SetFocus(l);
        if (c.key) {
            script().press(c.key);
        }
        pump();  // keys, and the paint that asks an owner-data list's parent for text
        // This notification comes when the focus leaves, so the list has lived through the steps
        // above and ends inside this SetFocus.
        if (c.code == NM_KILLFOCUS) {
            SetFocus(parent);
        }
        EXPECT_FALSE(IsWindow(l)) << c.code;
        destroyOn = 0;
    }
}

// Follows the owner-draw requests through a first paint, a change of selection and a scroll, with
// the row height set by the small image list.
TEST_F(ListViewTest, OwnerDrawnRowsAreDrawnByTheParent) {
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, 0, {0, 0, 176, 100});
    HIMAGELIST rowHeight = ImageList_Create(16, 35, ILC_MASK, 1, 1);
    SendMessageW(l, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight));
    for (int i = 0; i < 5; ++i) {
        insert(l, i, u"row");
    }
    pump();
    // A row is one pixel taller than its image. 100 pixels of 36-pixel rows: rows 0 to 2 are
    // asked for, 3 and 4 are out of view.
    std::vector<UINT> drawn;
    for (const auto& d : draws) {
        EXPECT_EQ(d.CtlType, ODT_LISTVIEW);
        EXPECT_EQ(d.CtlID, 50u);
        EXPECT_EQ(d.hwndItem, l);
        EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
        EXPECT_EQ(d.rcItem.top, static_cast<LONG>(d.itemID) * 36);
        EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 36);
        drawn.push_back(d.itemID);
    }
    EXPECT_EQ(drawn, (std::vector<UINT>{0, 1, 2}));
    draws.clear();
    // No pump() follows the two selections: their draw requests have arrived by the time each
    // message returns.
    select(l, 1);
    select(l, 2);
    // Selecting row 2 unselects row 1: both are drawn again for the selection.
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws.back().itemID, 2u);
    EXPECT_EQ(draws.back().itemAction, ODA_SELECT);
    EXPECT_TRUE(draws.back().itemState & ODS_SELECTED);
    bool rowOneUnselected = false;
    for (const auto& d : draws) {
        rowOneUnselected |=
            d.itemID == 1 && d.itemAction == ODA_SELECT && !(d.itemState & ODS_SELECTED);
    }
    EXPECT_TRUE(rowOneUnselected);
    // LVM_GETITEMRECT reads the wanted part from left before it fills in the rectangle, so
    // LVIR_BOUNDS goes in there.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    EXPECT_TRUE(SendMessageW(l, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)));
    // Four rows of 36 pixels above it: 4 * 36 = 144, below the 100 pixels of the view.
    EXPECT_EQ(r.top, 144);
    EXPECT_TRUE(SendMessageW(l, LVM_ENSUREVISIBLE, 4, FALSE));
    SendMessageW(l, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
    // The view holds two whole rows, 72 of its 100 pixels, so row 3 becomes the top one and row 4
    // lies at 36. The rectangle can be used again, as its left came back as 0, which is
    // LVIR_BOUNDS.
    EXPECT_EQ(r.top, 36);  // scrolled by whole rows: 3 and 4 wholly in view
}

// The owner of a list draws the focus rectangle only while the list has the focus, and only
// when it is asked to draw the row: the list asks for its focused and selected rows again
// whenever the focus comes or goes, or the old rectangle stays on the screen.
TEST_F(ListViewTest, RowsAreDrawnAgainWhenTheFocusComesAndGoes) {
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, 0, {0, 0, 176, 100});
    // Somewhere for the focus to go, placed below the list's 100 pixels so that it does not cover
    // the rows read from the screen.
    HWND next =
        recorder().create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, parent, 60, {0, 120, 176, 140});
    recorder().answer(parent, [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == LVN_KEYDOWN &&
            reinterpret_cast<NMLVKEYDOWN*>(lp)->wVKey == VK_DOWN) {
            // The focus leaves while the list is still in the middle of its Down key, the way a
            // screen moves on from its last row.
            SetFocus(next);
            return 0;
        }
        if (m != WM_DRAWITEM) {
            return std::nullopt;
        }
        // As the screens draw their rows.
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        draws.push_back(*item);
        bool selected = item->itemState & ODS_SELECTED;
        if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
            SetBkColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            // With ETO_OPAQUE and no text this fills the row with the background colour. It must
            // come before DrawFocusRect, which inverts pixels: drawn twice over the same pixels it
            // would wipe itself out.
            ExtTextOutW(item->hDC, 0, 0, ETO_OPAQUE, &item->rcItem, nullptr, 0, nullptr);
            if (selected && GetFocus() == item->hwndItem) {
                DrawFocusRect(item->hDC, &item->rcItem);
            }
        }
        return 1;
    });
    insert(l, 0, u"Ada");
    insert(l, 1, u"Bruno");
    select(l, 1);
    SetFocus(l);
    pump();
    // Row 1 is 16 pixels from the list's top, the list 20 below the screen's.
    auto solidHighlight = [] {
        std::uint32_t fill = gdi::pixelOf(GetSysColor(COLOR_HIGHLIGHT));
        // Row 1 covers y 36 to 51 on the screen. One pixel of another colour, such as a dot of the
        // focus rectangle, makes the answer false.
        for (int y = 36; y < 52; ++y) {
            for (int x = 0; x < 176; ++x) {
                if (gdi::screen().pixel(x, y) != fill) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_FALSE(solidHighlight()) << "the focus rectangle shows while the list has the focus";

    draws.clear();
    script().press(VK_DOWN);
    pump();
    EXPECT_EQ(GetFocus(), next);
    EXPECT_TRUE(solidHighlight()) << "no focus rectangle left behind";
    bool drawnWhole = false;
    for (const auto& d : draws) {
        // A whole redraw of the selected row without the focus state; a request for a focus change
        // alone would make the handler above paint nothing.
        drawnWhole |= d.itemID == 1 && d.itemAction == ODA_DRAWENTIRE &&
                      (d.itemState & ODS_SELECTED) && !(d.itemState & ODS_FOCUS);
    }
    EXPECT_TRUE(drawnWhole);

    SetFocus(l);
    pump();
    EXPECT_FALSE(solidHighlight()) << "the focus rectangle is back with the focus";
}

// The height follows the small image list, and without one it is 16.
TEST_F(ListViewTest, ARowIsOnePixelTallerThanItsSmallImage) {
    struct Case {
        int imageHeight;  // 0: no small-image list
        LONG rowHeight;
    };
    const Case cases[] = {{0, 16}, {19, 20}, {35, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageHeight);
        HWND l = list(LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER);
        HIMAGELIST images = nullptr;
        if (c.imageHeight) {
            images = ImageList_Create(16, c.imageHeight, ILC_MASK, 1, 1);
            SendMessageW(l, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
        }
        insert(l, 0, u"a");
        insert(l, 1, u"b");
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(SendMessageW(l, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
        // The top of row 1 is the height of row 0, so top and height must agree.
        EXPECT_EQ(r.top, c.rowHeight);
        EXPECT_EQ(r.bottom - r.top, c.rowHeight);
        DestroyWindow(l);  // the image list goes with it
    }
}

// An LVS_OWNERDATA list is given a count and no texts: reading a cell turns into a
// LVN_GETDISPINFOW to the parent, whose answer is returned. Selection is still the list's own.
TEST_F(ListViewTest, OwnerDataAsksTheParentForText) {
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDATA);
    SendMessageW(l, LVM_SETITEMCOUNT, 4, 0);
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(cell(l, 3, 1), u"row 3 cell 1");
    EXPECT_GE(dispInfoRequests, 1);
    select(l, 2);
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
}

// The parent of an owner-drawn owner-data list learns which row is drawn next, and may select
// it then: the row is drawn as it is after the answer.
TEST_F(ListViewTest, OwnerDataRowsAreAskedForBeforeTheyAreDrawn) {
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER);
    SendMessageW(l, LVM_SETITEMCOUNT, 3, 0);
    select(l, 0);
    pump();
    draws.clear();
    requests.clear();
    // Set after the first paint and the clearing, so the parent steps in during the paint measured
    // here: row 0 is selected when it begins and row 2 when it ends.
    selectWhenAsked = 2;
    InvalidateRect(l, nullptr, TRUE);
    pump();
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    ASSERT_GE(requests.size(), 3u);
    // Only the first three are compared, as selecting row 2 during the paint may bring further
    // requests.
    EXPECT_EQ(std::vector<int>(requests.begin(), requests.begin() + 3),
              (std::vector<int>{0, 1, 2}));
    // Each row is drawn with the answer to its request as item data.
    const DRAWITEMSTRUCT* last[3] = {};
    for (const auto& d : draws) {
        if (d.itemAction == ODA_DRAWENTIRE) {
            last[d.itemID] = &d;
        }
    }
    for (int row = 0; row < 3; ++row) {
        ASSERT_NE(last[row], nullptr) << row;
        EXPECT_EQ(last[row]->itemData, static_cast<ULONG_PTR>(100 + row));
    }
    EXPECT_TRUE(last[2]->itemState & ODS_SELECTED);
    // Row 0 was drawn selected before row 2 took the selection, then drawn unselected.
    const DRAWITEMSTRUCT* lastOfRowZero = nullptr;
    for (const auto& d : draws) {
        // Any kind of drawing counts here, as what the screen shows is whatever came last, whole
        // or for the selection.
        lastOfRowZero = d.itemID == 0 ? &d : lastOfRowZero;
    }
    EXPECT_FALSE(lastOfRowZero->itemState & ODS_SELECTED);
}

// Cutting the count forgets the states of the rows that go and pulls mark and view back into
// range; growing it again leaves the remaining rows as they were and starts the others without
// states.
TEST_F(ListViewTest, AnOwnerDataCountKeepsTheStatesOfTheRowsThatRemain) {
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDATA);  // 16-pixel rows: ten in view
    SendMessageW(l, LVM_SETITEMCOUNT, 30, 0);
    select(l, 25);
    SendMessageW(l, LVM_SETSELECTIONMARK, 0, 25);
    SendMessageW(l, LVM_ENSUREVISIBLE, 25, FALSE);
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(l, LVM_GETITEMRECT, 20, reinterpret_cast<LPARAM>(&r));
    // Showing row 25 as the last of ten puts row 16 on top, so row 20 lies at (20 - 16) * 16 = 64.
    EXPECT_EQ(r.top, 4 * 16);  // rows 16 to 25 in view

    SendMessageW(l, LVM_SETITEMCOUNT, 3, 0);
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMCOUNT, 0, 0), 3);
    // The mark stood at 25 and is held to the last of the three rows.
    EXPECT_EQ(mark(l), 2);
    r = RECT{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(l, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, 0);  // the view came back to the first row
    select(l, 1);
    SendMessageW(l, LVM_SETITEMCOUNT, 30, 0);
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 1, LVIS_SELECTED),
              static_cast<LRESULT>(LVIS_SELECTED));
    // Row 25 was selected and focused before the cut; neither state comes back with the row.
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 25, LVIS_SELECTED | LVIS_FOCUSED), 0);
}

// The state images of the callback mask are the parent's: the list asks for them wherever it
// reports or draws them, owner data or not, and keeps selection and focus itself.
TEST_F(ListViewTest, TheCallbackMaskLetsTheParentKeepTheCheckMarks) {
    // Odd rows are checked, image 2, and even rows are not, image 1.
    stateImageOf = [](int row) { return row % 2 ? 2u : 1u; };
    for (DWORD style : {static_cast<DWORD>(LVS_OWNERDATA), static_cast<DWORD>(0)}) {
        SCOPED_TRACE(style);
        HWND l = list(LVS_SINGLESEL | style, LVS_EX_CHECKBOXES, {0, 0, 176, 48});
        EXPECT_EQ(SendMessageW(l, LVM_GETCALLBACKMASK, 0, 0), 0);
        // A mask that also asks for selection is refused, since the list keeps that itself; the
        // state image mask alone is accepted.
        EXPECT_FALSE(SendMessageW(l, LVM_SETCALLBACKMASK, LVIS_SELECTED | LVIS_STATEIMAGEMASK, 0));
        EXPECT_TRUE(SendMessageW(l, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0));
        EXPECT_EQ(SendMessageW(l, LVM_GETCALLBACKMASK, 0, 0),
                  static_cast<LRESULT>(LVIS_STATEIMAGEMASK));
        if (style & LVS_OWNERDATA) {
            SendMessageW(l, LVM_SETITEMCOUNT, 3, 0);
        } else {
            for (int row = 0; row < 3; ++row) {
                insert(l, row, u"row");
            }
        }
        select(l, 0);
        // Cleared after the rows are set up and one is selected, so that the count below covers
        // the direct queries only.
        stateMasksAsked.clear();
        // Asks for selection along with the state image, to show that the parent is asked just for
        // the image bits. The 0xF000 mask then drops the selected bit of row 0.
        auto image = [&](int row) {
            return (SendMessageW(l, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK | LVIS_SELECTED) &
                    0xF000) >>
                   12;
        };
        EXPECT_EQ(image(0), 1);
        EXPECT_EQ(image(1), 2);
        LVITEMW item{};
        item.mask = LVIF_STATE;
        item.iItem = 1;
        item.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED;
        ASSERT_TRUE(SendMessageW(l, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(item.state, INDEXTOSTATEIMAGEMASK(2));
        EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 0, LVIS_SELECTED),
                  static_cast<LRESULT>(LVIS_SELECTED));  // selection stays the list's
        // Three requests: image(0), image(1) and LVM_GETITEMW. The query for selection alone asks
        // the parent nothing. This must be checked before the description and the paint, which ask
        // again.
        EXPECT_EQ(stateMasksAsked, (std::vector<UINT>(3, LVIS_STATEIMAGEMASK)));

        std::vector<UINT> described;
        for (const auto& row : controls::ListView::of(l)->describe(true).rows) {
            described.push_back(row.stateImage);
        }
        EXPECT_EQ(described, (std::vector<UINT>{1, 2, 1}));

        // Recording runs around one forced repaint, so each row in view gives one box; three rows
        // of 16 fill the 48 pixels.
        gdi::recorder().clear();
        gdi::recorder().start();
        InvalidateRect(l, nullptr, TRUE);
        pump();
        gdi::recorder().stop();
        std::vector<UINT> boxes;
        for (const auto& call : gdi::recorder().calls()) {
            if (call.window == l && call.function == "DrawFrameControl") {
                boxes.push_back(call.flags);
            }
        }
        EXPECT_EQ(boxes, (std::vector<UINT>{DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED,
                                            DFCS_BUTTONCHECK}));
        DestroyWindow(l);
    }
}

// A state given to every row at once (-1) reaches every row, and only the rows in view that
// it changed are drawn again, each once; a selection given so still leaves one row selected.
TEST_F(ListViewTest, AStateForEveryRowReachesEachAndRedrawsOnlyTheChangedOnesInView) {
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_OWNERDATA, LVS_EX_CHECKBOXES);
    SendMessageW(l, LVM_SETITEMCOUNT, 500, 0);  // ten rows in view
    LVITEMW checked{};
    checked.state = INDEXTOSTATEIMAGEMASK(2);
    checked.stateMask = LVIS_STATEIMAGEMASK;
    // Row 3 is checked ahead, so the message for every row changes nothing in it. Its drawing is
    // pumped and cleared before the measured step.
    SendMessageW(l, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&checked));
    pump();
    draws.clear();
    SendMessageW(l, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&checked));
    // The first row, the one already checked, the last in view, the first below the view and the
    // last of the list.
    for (int row : {0, 3, 9, 10, 499}) {
        EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK),
                  static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)))
            << row;
    }
    std::vector<UINT> drawn;
    for (const DRAWITEMSTRUCT& d : draws) {
        drawn.push_back(d.itemID);
    }
    // Rows 0 to 9 are in view and 3 is missing, as it was checked before. The draws are there
    // without a pump().
    EXPECT_EQ(drawn, (std::vector<UINT>{0, 1, 2, 4, 5, 6, 7, 8, 9}));

    LVITEMW selected{};
    selected.state = selected.stateMask = LVIS_SELECTED;
    SendMessageW(l, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&selected));
    // In a single-selection list the rows take the selection from one another in turn, so the
    // last, 499, keeps it; a search onward from 499 finds no other.
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 499);
    EXPECT_EQ(SendMessageW(l, LVM_GETNEXTITEM, 499, LVNI_SELECTED), -1);
}

// The bounds are the list's full width, 176 pixels even with no column. Another part, a row past
// the end or a null rectangle gives FALSE.
TEST_F(ListViewTest, ItemRectsAreTheWholeRowAndOnlyThat) {
    HWND l = list(LVS_SINGLESEL);
    insert(l, 0, u"a");
    insert(l, 1, u"b");
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(l, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(r.right, 176);
    EXPECT_EQ(r.bottom, 32);
    RECT icon{1, 0, 0, 0};  // LVIR_ICON: not kept apart from the row here
    EXPECT_FALSE(SendMessageW(l, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&icon)));
    RECT past{LVIR_BOUNDS, 0, 0, 0};
    EXPECT_FALSE(SendMessageW(l, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&past)));
    EXPECT_FALSE(SendMessageW(l, LVM_GETITEMRECT, 0, 0));
}

// A list made hidden still keeps check states as state images, and draws nothing.
TEST_F(ListViewTest, AHiddenListKeepsItsCheckStates) {
    // Created directly, as list() makes its windows visible.
    HWND l = CreateWindowExW(
        0, WC_LISTVIEWW, u"",
        WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, 0, 0, 176,
        160, parent, reinterpret_cast<HMENU>(52), nullptr, nullptr);
    SendMessageW(l, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    insert(l, 0, u"a");
    insert(l, 1, u"b");
    LVITEMW check{};
    check.mask = LVIF_STATE;
    check.iItem = 1;
    check.state = INDEXTOSTATEIMAGEMASK(2);
    check.stateMask = LVIS_STATEIMAGEMASK;
    ASSERT_TRUE(SendMessageW(l, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&check)));
    select(l, 1);
    pump();
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK),
              static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(1)));
    EXPECT_EQ(SendMessageW(l, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK),
              static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
    // Selecting the row also moved the mark, without LVM_SETSELECTIONMARK and with the list
    // hidden.
    EXPECT_EQ(mark(l), 1);
    EXPECT_TRUE(draws.empty());
}

// What the tree says of owner-drawn rows: what the parent drew into each, in order; what was
// painted over is gone, what fell outside the row is not the row's, and a box drawn again
// later through the list's own context replaces the one under it.
TEST_F(ListViewTest, EachOwnerDrawnRowShowsWhatItsLastPaintDrew) {
    std::vector<BYTE> ico = tinyIcon();
    // The entry points into ico and the table to the entry, so they are locals that last through
    // the test. The id 117 is what the icon is loaded by and what the description later reports.
    ResourceEntry entry{14, 117, ico.data(), static_cast<DWORD>(ico.size())};
    ResourceTable table{&entry, 1};
    HICON icon = LoadIconW(RegisterModuleResources(&table), MAKEINTRESOURCEW(117));
    // Images 19 high give rows of 20, so the list's 60 pixels show rows 0 to 2.
    HIMAGELIST images = ImageList_Create(16, 19, ILC_MASK, 1, 1);
    ASSERT_EQ(ImageList_ReplaceIcon(images, -1, icon), 0);
    HWND l = list(LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, 0, {0, 0, 176, 60});
    SendMessageW(l, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    drawRow = [&](const DRAWITEMSTRUCT& item) {
        const RECT& r = item.rcItem;
        HDC dc = item.hDC;
        // Starts 30 pixels below the row: for row 0 it spans 50 to 64, in the place of row 2, so
        // its text must not be told as part of row 0.
        RECT stray{r.left, r.bottom + 30, r.right, r.bottom + 44};
        DrawTextW(dc, u"painted over", -1, const_cast<RECT*>(&r), DT_SINGLELINE);
        // Fills the whole row over the first text, which must therefore be missing from the
        // description.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
        ImageList_Draw(images, 0, dc, r.left + 2, r.top, ILD_NORMAL);
        std::u16string name =
            u"Row " + std::u16string(1, static_cast<char16_t>(u'0' + item.itemID));
        RECT text{r.left + 20, r.top, r.right - 20, r.bottom};
        DrawTextW(dc, name.c_str(), -1, &text, DT_SINGLELINE);
        DrawTextW(dc, u"elsewhere", -1, &stray, DT_SINGLELINE);
        RECT box{r.right - 18, r.top + 1, r.right - 2, r.bottom - 1};
        DrawFrameControl(dc, &box, DFC_BUTTON, item.itemID == 1 ? DFCS_CHECKED : DFCS_BUTTONCHECK);
    };
    for (int i = 0; i < 5; ++i) {
        insert(l, i, u"row");
    }
    pump();
    using Kind = automation::DrawnDescription::Kind;
    // Joins what the list describes for one row in drawing order; "none" means the row is not
    // described or has no drawing kept. A kind that is neither text nor icon is told as a check
    // box.
    auto drawnOf = [&](int row) {
        std::string out;
        for (const auto& r : controls::ListView::of(l)->describe(true).rows) {
            if (r.index == row && r.drawn) {
                for (const auto& d : *r.drawn) {
                    out += d.kind == Kind::Text ? "text " + d.text + "; "
                           : d.kind == Kind::Icon
                               ? "icon " + std::to_string(d.resource) + "; "
                               : std::string(d.checked ? "checked; " : "unchecked; ");
                }
                return out;
            }
        }
        return std::string("none");
    };
    // Three rows of 20 pixels in view; the rows below were never drawn.
    EXPECT_EQ(drawnOf(0), "icon 117; text Row 0; unchecked; ");
    EXPECT_EQ(drawnOf(1), "icon 117; text Row 1; checked; ");
    EXPECT_EQ(drawnOf(3), "none");

    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(l, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
    HDC dc = GetDC(l);
    // The same rectangle as the box that drawRow draws, so the checked box covers the unchecked
    // one exactly and takes its place in the description.
    RECT box{bounds.right - 18, bounds.top + 1, bounds.right - 2, bounds.bottom - 1};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_CHECKED);
    ReleaseDC(l, dc);
    EXPECT_EQ(drawnOf(0), "icon 117; text Row 0; checked; ");

    // A row inserted above: until the list is painted again, each row keeps what it showed.
    insert(l, 0, u"new");
    EXPECT_EQ(drawnOf(0), "none");
    EXPECT_EQ(drawnOf(1), "icon 117; text Row 0; checked; ");
    pump();
    // The parent draws by index, so after the paint row 1 reads "Row 1" and is checked, and row 0
    // is back to an unchecked box.
    EXPECT_EQ(drawnOf(1), "icon 117; text Row 1; checked; ");
    EXPECT_EQ(drawnOf(0), "icon 117; text Row 0; unchecked; ");
    ImageList_Destroy(images);
    DestroyIcon(icon);
}

}  // namespace
}  // namespace platform::testing
