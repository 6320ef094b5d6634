// The report-style list view ("SysListView32"): rows of text cells with an image, a param
// and a state each, or with owner data only a count; owner-drawn rows are drawn by the
// parent through WM_DRAWITEM. Its state lives here in typed members.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "automation/description.h"
#include "controls/listview/drawn_rows.h"
#include "platform/controls.h"
#include "user/window_object.h"

namespace platform::controls {

class ListView : public user::WindowObject {
  public:
    static void registerClass();
    static ListView* of(HWND window);

    ListView(HWND window, DWORD style);
    // The list owns its image list unless it was made with LVS_SHAREIMAGELISTS.
    ~ListView() override;
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

    // What the device tool's tree shows of it: the rows in view, or all of them.
    automation::ListDescription describe(bool allRows);
    int selectionMark() const { return mark_; }
    int count() const;

  private:
    struct Row {
        int image = 0;
        LPARAM param = 0;
        UINT state = 0;
        std::vector<std::u16string> cells;  // by column, up to the last one set
    };

    // False once the parent destroyed the window from a notification: the object outlives
    // its window until the message in hand returns, and then it must not act any more.
    bool alive() const { return IsWindow(window_); }
    bool ownerData() const { return (style_ & LVS_OWNERDATA) != 0; }
    bool ownerDrawn() const { return (style_ & LVS_OWNERDRAWFIXED) != 0; }
    bool valid(int row) const { return row >= 0 && row < count(); }
    UINT stateOf(int row) const;
    // The row's state as shown and reported: the bits of the callback mask from the parent.
    UINT shownState(int row, UINT wanted);
    std::u16string cellText(int row, int column);
    // A stored row's cell; empty for a column never set.
    std::u16string_view storedCell(int row, int column) const;

    // One handler per message, its parameters cracked (list_view.cpp).
    LRESULT onInsertColumn(int at, const LVCOLUMNW* column);
    LRESULT onInsertItem(const LVITEMW* item);
    LRESULT onSetItem(const LVITEMW* item);
    LRESULT onGetItem(LVITEMW* item);
    LRESULT onGetItemText(int row, LVITEMW* item);
    LRESULT onSetItemText(int row, const LVITEMW* item);
    LRESULT onSetItemCount(int rows);
    LRESULT onDeleteItem(int row);
    LRESULT onDeleteAllItems();
    LRESULT onGetItemState(int row, UINT mask);
    LRESULT onSetCallbackMask(UINT mask);
    LRESULT onSetItemState(int row, const LVITEMW* item);
    LRESULT onSetSelectionMark(int row);
    LRESULT onGetNextItem(int after, UINT flags) const;
    LRESULT onSetExtendedStyle(DWORD mask, DWORD style);
    LRESULT onSetImageList(int which, HIMAGELIST images);
    LRESULT onKeyDown(UINT key);
    LRESULT onFocusChange(UINT notification);
    // The view's handlers (list_view_drawing.cpp).
    LRESULT onEnsureVisible(int row, bool partialOk);
    LRESULT onGetItemRect(int row, RECT* rect) const;
    LRESULT onPaint();

    bool setItem(const LVITEMW& item);
    int copyText(int row, int column, LVITEMW& item);
    bool setState(int row, UINT state, UINT mask);
    // The same change on every row.
    bool setStateOfEveryRow(UINT state, UINT mask);
    UINT& stateRef(int row);
    LRESULT notify(UINT code, NMHDR* header);

    bool drawing() const;
    // A row's own height, and the distance from one row to the next: with grid lines a line
    // follows each row, on a pixel row of its own below it.
    int rowHeight() const;
    int rowPitch() const;
    bool gridLines() const;
    // Rows wholly in view, and rows with any pixel in view.
    int visibleRows() const;
    int shownRows() const;
    // The row's own pixels, without the grid line below it: what an owner is given to draw.
    RECT rowRect(int row) const;
    // The first row in view after the rows changed: never past the end.
    void clampTop();
    bool ensureVisible(int row, bool partialOk);
    void drawRow(HDC dc, int row, UINT action);
    // The grid lines that cross `area` (client coordinates), over whatever the rows drew.
    void drawGrid(HDC dc, const RECT& area);
    void drawOwnerDrawnRow(HDC dc, int row, UINT action, ULONG_PTR itemData);
    LPARAM requestRowParam(int row);
    void redrawRow(int row, UINT action);

    HWND window_;
    DWORD style_;
    DWORD exStyle_ = 0;
    std::vector<int> columnWidths_;
    std::vector<Row> rows_;
    // The cells a stored row shows: the columns, or more once a cell past them was set.
    size_t cellColumns_ = 0;
    std::vector<UINT> ownerDataStates_;  // owner data: a count, and each row's state
    UINT callbackMask_ = 0;              // state bits the parent keeps
    int mark_ = -1;
    int top_ = 0;
    HIMAGELIST smallImages_ = nullptr;
    int smallImageHeight_ = 0;          // an image list's size is fixed when it is made
    std::shared_ptr<DrawnRows> drawn_;  // owner-drawn lists: what their rows were drawn with
};

}  // namespace platform::controls
