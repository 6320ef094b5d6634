// The list view's rows on the screen: their geometry, scrolling, and painting through GDI
// or by the parent (owner-drawn rows).
#include <algorithm>

#include "controls/listview/list_view.h"
#include "platform/gdi.h"
#include "user/window_manager.h"

namespace platform::controls {

// WM_SETREDRAW is kept by the window itself; the list only asks.
bool ListView::drawing() const {
    user::Window* w = user::windows().find(window_);
    return w && w->redraw;
}

int ListView::rowHeight() const {
    // One pixel taller than the small images: the row's last pixel row lies below its image,
    // where an owner-drawn row puts its separator line.
    if (smallImageHeight_ > 0) {
        return smallImageHeight_ + 1;
    }
    return 16;  // the system font's 14-pixel cell and a pixel above and below
}

// Lines between rows and columns belong to a report view only.
bool ListView::gridLines() const {
    return (exStyle_ & LVS_EX_GRIDLINES) && (style_ & LVS_REPORT);
}

int ListView::rowPitch() const {
    return rowHeight() + (gridLines() ? 1 : 0);
}

int ListView::visibleRows() const {
    RECT client;
    GetClientRect(window_, &client);
    return std::max(1, static_cast<int>(client.bottom / rowPitch()));
}

int ListView::shownRows() const {
    RECT client;
    GetClientRect(window_, &client);
    int pitch = rowPitch();
    return std::max(1, static_cast<int>((client.bottom + pitch - 1) / pitch));
}

RECT ListView::rowRect(int row) const {
    RECT client;
    GetClientRect(window_, &client);
    int top = (row - top_) * rowPitch();
    return RECT{0, top, client.right, top + rowHeight()};
}

void ListView::clampTop() {
    top_ = std::max(0, std::min(top_, count() - visibleRows()));
}

// Scrolls by whole rows so that `row` shows; a row partly in view counts when allowed.
bool ListView::ensureVisible(int row, bool partialOk) {
    if (!valid(row)) {
        return false;
    }
    RECT client;
    GetClientRect(window_, &client);
    int full = visibleRows();
    int top = top_;
    if (row < top) {
        top = row;
    } else if (row >= top + full) {
        bool partlyShown = (row - top) * rowPitch() < client.bottom;
        if (!(partialOk && partlyShown)) {
            top = row - full + 1;
        }
    }
    if (top != top_) {
        top_ = top;
        InvalidateRect(window_, nullptr, TRUE);
    }
    return true;
}

LRESULT ListView::onEnsureVisible(int row, bool partialOk) {
    return ensureVisible(row, partialOk) ? TRUE : FALSE;
}

// The rectangle's left member names the part asked for on the way in; only the whole row
// (LVIR_BOUNDS) is known here.
LRESULT ListView::onGetItemRect(int row, RECT* rect) const {
    if (!rect || !valid(row) || rect->left != LVIR_BOUNDS) {
        return FALSE;
    }
    *rect = rowRect(row);
    return TRUE;
}

void ListView::drawOwnerDrawnRow(HDC dc, int row, UINT action, ULONG_PTR itemData) {
    UINT state = stateOf(row);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTVIEW;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(window_));
    draw.itemID = static_cast<UINT>(row);
    draw.itemAction = action;
    draw.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                     ((state & LVIS_FOCUSED) && GetFocus() == window_ ? ODS_FOCUS : 0);
    draw.hwndItem = window_;
    draw.hDC = dc;
    draw.rcItem = rowRect(row);
    draw.itemData = itemData;
    if (drawn_) {
        drawn_->beginRow(row, draw.rcItem, (action & ODA_DRAWENTIRE) != 0);
    }
    SendMessageW(GetParent(window_), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    if (drawn_) {
        drawn_->endRow();
    }
}

// An owner-data row is the parent's: it is asked for the row's item parameter first, and may
// change the row's state (select it) while it answers, before the row is drawn.
LPARAM ListView::requestRowParam(int row) {
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_PARAM;
    info.item.iItem = row;
    notify(LVN_GETDISPINFOW, &info.hdr);
    return info.item.lParam;
}

void ListView::drawRow(HDC dc, int row, UINT action) {
    if (ownerDrawn() && ownerData()) {
        LPARAM param = requestRowParam(row);
        if (!alive() || !valid(row)) {
            return;
        }
        drawOwnerDrawnRow(dc, row, action, static_cast<ULONG_PTR>(param));
        return;
    }
    if (ownerDrawn()) {
        drawOwnerDrawnRow(dc, row, action,
                          static_cast<ULONG_PTR>(rows_[static_cast<size_t>(row)].param));
        return;
    }
    UINT state = shownState(row, LVIS_STATEIMAGEMASK);
    if (!alive()) {
        return;
    }
    RECT r = rowRect(row);
    bool selected = state & LVIS_SELECTED;
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    int x = 2;
    UINT stateImage = (state & LVIS_STATEIMAGEMASK) >> 12;
    if (exStyle_ & LVS_EX_CHECKBOXES) {
        RECT box{x, r.top + (rowHeight() - 12) / 2, x + 12, r.top + (rowHeight() - 12) / 2 + 12};
        DrawFrameControl(dc, &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | (stateImage == 2 ? DFCS_CHECKED : 0));
        x += 16;
    }
    if (smallImages_ && !ownerData()) {
        ImageList_Draw(smallImages_, rows_[static_cast<size_t>(row)].image, dc, x, r.top,
                       ILD_NORMAL);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(smallImages_, &cx, &cy);
        x += cx + 2;
    }
    size_t columns = std::max<size_t>(1, columnWidths_.size());
    for (size_t c = 0; c < columns; ++c) {
        int width = c < columnWidths_.size() ? columnWidths_[c] : r.right - x;
        RECT cell{x, r.top, std::min<LONG>(x + width - 2, r.right), r.bottom};
        std::u16string text = cellText(row, static_cast<int>(c));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        x += width;
    }
    if ((state & LVIS_FOCUSED) && GetFocus() == window_) {
        DrawFocusRect(dc, &r);
    }
}

// Draws one row at once through the list's own context, as a selection change does.
void ListView::redrawRow(int row, UINT action) {
    // The view first: a table filled row by row sets thousands of cells below it.
    if (row < top_ || row >= top_ + shownRows() || !drawing() || !IsWindowVisible(window_)) {
        return;
    }
    HDC dc = GetDC(window_);
    drawRow(dc, row, action);
    if (alive()) {
        RECT r = rowRect(row);
        r.bottom += rowPitch() - rowHeight();
        drawGrid(dc, r);
    }
    ReleaseDC(window_, dc);
}

// A line in the button-face colour below every row place down to the bottom of the view,
// filled or not, so that an empty list shows where its rows go; and one at the right edge of
// every column. The lines are drawn after the rows: an owner-drawn row that fills its whole
// rectangle still shows the column lines across it, and its own pixels never cover a line
// between rows, which lies outside the rectangle it is given.
void ListView::drawGrid(HDC dc, const RECT& area) {
    if (!gridLines()) {
        return;
    }
    RECT client;
    GetClientRect(window_, &client);
    auto lineBrush = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    auto draw = [&](RECT line) {
        line.left = std::max(line.left, area.left);
        line.top = std::max(line.top, area.top);
        line.right = std::min(line.right, area.right);
        line.bottom = std::min(line.bottom, area.bottom);
        if (line.left < line.right && line.top < line.bottom) {
            FillRect(dc, &line, lineBrush);
        }
    };
    int pitch = rowPitch();
    for (int y = pitch - 1; y < client.bottom; y += pitch) {
        draw(RECT{0, y, client.right, y + 1});
    }
    int x = 0;
    for (int width : columnWidths_) {
        x += width;
        if (x - 1 >= client.right) {
            break;
        }
        draw(RECT{x - 1, 0, x, client.bottom});
    }
}

LRESULT ListView::onPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT client;
    GetClientRect(window_, &client);
    int last = std::min(count(), top_ + shownRows());
    for (int row = top_; row < last && alive(); ++row) {
        drawRow(dc, row, ODA_DRAWENTIRE);
    }
    if (drawn_) {
        drawn_->keepOnly(top_, last);
    }
    if (!alive()) {
        EndPaint(window_, &ps);
        return 0;
    }
    // The grid's lines between the rows span the whole width, so the rows and the fill below
    // them leave no pixel of the view unpainted.
    RECT below{0, (last - top_) * rowPitch(), client.right, client.bottom};
    if (below.top < below.bottom) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &below, nullptr, 0, nullptr);
    }
    drawGrid(dc, client);
    EndPaint(window_, &ps);
    return 0;
}

}  // namespace platform::controls
