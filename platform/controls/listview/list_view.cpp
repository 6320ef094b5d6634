#include "controls/listview/list_view.h"

#include "controls/control_windows.h"

#include <algorithm>

#include "automation/window_tree.h"
#include "kernel/utf.h"
#include "platform/kernel.h"
#include "user/window_class.h"
#include "user/window_manager.h"

namespace platform::controls {
namespace {

void describeList(HWND window, const automation::DescribeOptions& options,
                  automation::WindowDescription& description) {
    if (ListView* list = ListView::of(window)) {
        description.list = list->describe(options.allRows);
    }
}

}  // namespace

void ListView::registerClass() {
    user::WindowClass c;
    c.name = WC_LISTVIEWW;
    c.procedure = ControlWindows<ListView>::procedure;
    user::registerSystemClass(c);
    automation::registerDescriber(WC_LISTVIEWW, describeList);
}

ListView* ListView::of(HWND window) {
    return ControlWindows<ListView>::of(window);
}

int ListView::count() const {
    return ownerData() ? static_cast<int>(ownerDataStates_.size()) : static_cast<int>(rows_.size());
}

UINT ListView::stateOf(int row) const {
    return ownerData() ? ownerDataStates_[static_cast<size_t>(row)]
                       : rows_[static_cast<size_t>(row)].state;
}

// Owner data asks the parent for every text it shows.
std::u16string ListView::cellText(int row, int column) {
    if (!ownerData()) {
        const auto& cells = rows_[static_cast<size_t>(row)].cells;
        return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)]
                                                          : u"";
    }
    WCHAR buffer[256] = {};
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buffer;
    info.item.cchTextMax = 256;
    notify(LVN_GETDISPINFOW, &info.hdr);
    if (!alive()) {
        return u"";
    }
    buffer[255] = 0;
    return info.item.pszText ? std::u16string(info.item.pszText) : u"";
}

LRESULT ListView::notify(UINT code, NMHDR* header) {
    header->hwndFrom = window_;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window_));
    header->code = code;
    return SendMessageW(GetParent(window_), WM_NOTIFY, header->idFrom,
                        reinterpret_cast<LPARAM>(header));
}

// The rows in view are those the client area shows, the last one perhaps in part.
automation::ListDescription ListView::describe(bool allRows) {
    automation::ListDescription d;
    d.itemCount = count();
    d.topIndex = top_;
    d.selectionMark = mark_;
    RECT client;
    GetClientRect(window_, &client);
    int inView = (std::max<int>(client.bottom, 0) + rowHeight() - 1) / rowHeight();
    int first = allRows ? 0 : top_;
    int end = allRows ? count() : std::min(count(), top_ + inView);
    int columns = std::max<int>(1, static_cast<int>(columnWidths_.size()));
    for (int i = first; i < end; ++i) {
        automation::RowDescription row;
        row.index = i;
        int cells = ownerData() ? columns
                                : std::max<int>(
                                      columns,
                                      static_cast<int>(rows_[static_cast<size_t>(i)].cells.size()));
        for (int c = 0; c < cells; ++c) {
            row.cells.push_back(toUtf8(cellText(i, c)));
        }
        UINT state = stateOf(i);
        row.stateImage = (state & LVIS_STATEIMAGEMASK) >> 12;
        row.selected = state & LVIS_SELECTED;
        row.focused = state & LVIS_FOCUSED;
        d.rows.push_back(std::move(row));
    }
    return d;
}

ListView::~ListView() {
    if (smallImages_ && !(style_ & LVS_SHAREIMAGELISTS)) {
        ImageList_Destroy(smallImages_);
    }
}

LRESULT ListView::insertItem(const LVITEMW& item) {
    if (ownerData() || item.iSubItem != 0 || item.iItem < 0) {
        return -1;
    }
    int at = std::min(item.iItem, count());  // past the end appends
    Row row;
    row.cells.reserve(std::max<size_t>(1, columnWidths_.size()));
    if (item.mask & LVIF_TEXT) {
        row.cells.emplace_back(item.pszText ? item.pszText : u"");
    }
    row.image = (item.mask & LVIF_IMAGE) ? item.iImage : 0;
    row.param = (item.mask & LVIF_PARAM) ? item.lParam : 0;
    row.state = (item.mask & LVIF_STATE) ? (item.state & item.stateMask) : 0;
    if ((exStyle_ & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK)) {
        row.state |= INDEXTOSTATEIMAGEMASK(1);
    }
    rows_.insert(rows_.begin() + at, std::move(row));
    if (mark_ >= at) {
        ++mark_;  // the mark stays on its row
    }
    if (drawing() && at < top_ + shownRows()) {
        InvalidateRect(window_, nullptr, TRUE);
    }
    return at;
}

bool ListView::setState(int row, UINT state, UINT mask) {
    if (row == -1) {
        bool all = true;
        for (int i = 0; i < count(); ++i) {
            all = setState(i, state, mask) && all;
        }
        return all;
    }
    if (!valid(row)) {
        return false;
    }
    UINT& current = ownerData() ? ownerDataStates_[static_cast<size_t>(row)]
                                : rows_[static_cast<size_t>(row)].state;
    UINT before = current;
    current = (current & ~mask) | (state & mask);
    // One row at most is selected with LVS_SINGLESEL, and one row at most has the focus.
    for (UINT only : {static_cast<UINT>(LVIS_SELECTED), static_cast<UINT>(LVIS_FOCUSED)}) {
        bool single = only == LVIS_FOCUSED || (style_ & LVS_SINGLESEL);
        if (single && (mask & only) && (state & only)) {
            for (int i = 0; i < count(); ++i) {
                UINT& other = ownerData() ? ownerDataStates_[static_cast<size_t>(i)]
                                          : rows_[static_cast<size_t>(i)].state;
                if (i != row && (other & only)) {
                    other &= ~only;
                    redrawRow(i, only == LVIS_SELECTED ? ODA_SELECT : ODA_FOCUS);
                }
            }
        }
    }
    UINT changed = before ^ current;
    // A row that becomes selected carries the selection mark, as a click would leave it.
    if ((changed & LVIS_SELECTED) && (current & LVIS_SELECTED)) {
        mark_ = row;
    }
    if (changed & LVIS_SELECTED) {
        redrawRow(row, ODA_SELECT);
    } else if (changed & LVIS_FOCUSED) {
        redrawRow(row, ODA_FOCUS);
    } else if (changed) {
        redrawRow(row, ODA_DRAWENTIRE);
    }
    return true;
}

bool ListView::setItem(const LVITEMW& item) {
    if (!valid(item.iItem) || item.iSubItem < 0) {
        return false;
    }
    if (!ownerData()) {
        Row& row = rows_[static_cast<size_t>(item.iItem)];
        if (item.mask & LVIF_TEXT) {
            if (row.cells.size() <= static_cast<size_t>(item.iSubItem)) {
                row.cells.resize(static_cast<size_t>(item.iSubItem) + 1);
            }
            row.cells[static_cast<size_t>(item.iSubItem)] = item.pszText ? item.pszText : u"";
        }
        if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
            row.image = item.iImage;
        }
        if ((item.mask & LVIF_PARAM) && item.iSubItem == 0) {
            row.param = item.lParam;
        }
    }
    if (item.mask & LVIF_STATE) {
        return setState(item.iItem, item.state, item.stateMask);
    }
    if (item.mask & (LVIF_TEXT | LVIF_IMAGE)) {
        redrawRow(item.iItem, ODA_DRAWENTIRE);
    }
    return true;
}

int ListView::copyText(int row, int column, LVITEMW& item) {
    if (!item.pszText || item.cchTextMax <= 0) {
        return 0;
    }
    auto copy = [&](std::u16string_view text) {
        int n = std::min<int>(static_cast<int>(text.size()), item.cchTextMax - 1);
        std::copy_n(text.data(), n, item.pszText);
        item.pszText[n] = 0;
        return n;
    };
    if (!ownerData()) {
        // Straight from the stored cell: reading a table cell by cell stays cheap.
        const auto& cells = rows_[static_cast<size_t>(row)].cells;
        return copy(static_cast<size_t>(column) < cells.size()
                        ? std::u16string_view(cells[static_cast<size_t>(column)])
                        : std::u16string_view());
    }
    return copy(cellText(row, column));
}

bool ListView::getItem(LVITEMW& item) {
    if (!valid(item.iItem)) {
        return false;
    }
    if (item.mask & LVIF_TEXT) {
        copyText(item.iItem, item.iSubItem, item);
    }
    if (!ownerData()) {
        const Row& row = rows_[static_cast<size_t>(item.iItem)];
        if (item.mask & LVIF_IMAGE)
            item.iImage = row.image;
        if (item.mask & LVIF_PARAM)
            item.lParam = row.param;
    }
    if (item.mask & LVIF_STATE) {
        item.state = stateOf(item.iItem) & item.stateMask;
    }
    return true;
}

// Later rows move up. The selection mark stays on its row when a row before it goes; when
// its own row goes it stays at that position (the row that moved up into it), or falls back
// to the new last row, or to -1 when none is left. Selected and focused states go with
// their rows.
void ListView::deleteRow(int row) {
    if (ownerData()) {
        ownerDataStates_.erase(ownerDataStates_.begin() + row);
    } else {
        rows_.erase(rows_.begin() + row);
    }
    if (mark_ > row || mark_ >= count()) {
        --mark_;
    }
    top_ = std::max(0, std::min(top_, count() - visibleRows()));
    if (drawing()) {
        InvalidateRect(window_, nullptr, TRUE);
    }
}

// WM_SETREDRAW is kept by the window itself; the list only asks.
bool ListView::drawing() const {
    user::Window* w = user::windows().find(window_);
    return w && w->redraw;
}

int ListView::rowHeight() const {
    int cx = 0, cy = 0;
    // One pixel taller than the small images: the row's last pixel row lies below its image,
    // where an owner-drawn row puts its separator line.
    if (smallImages_ && ImageList_GetIconSize(smallImages_, &cx, &cy) && cy > 0) {
        return cy + 1;
    }
    return 16;  // the system font's 14-pixel cell and a pixel above and below
}

int ListView::visibleRows() const {
    RECT client;
    GetClientRect(window_, &client);
    return std::max(1, static_cast<int>(client.bottom / rowHeight()));
}

int ListView::shownRows() const {
    RECT client;
    GetClientRect(window_, &client);
    return std::max(1, static_cast<int>((client.bottom + rowHeight() - 1) / rowHeight()));
}

RECT ListView::rowRect(int row) const {
    RECT client;
    GetClientRect(window_, &client);
    int top = (row - top_) * rowHeight();
    return RECT{0, top, client.right, top + rowHeight()};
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
        bool partlyShown = (row - top) * rowHeight() < client.bottom;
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

// Owner data: the count is all the list holds besides each row's state. Rows that remain keep
// their state, new rows start with none, and the view scrolls back when it stood past the end.
void ListView::setItemCount(int rows) {
    if (!ownerData() || rows < 0) {
        return;
    }
    ownerDataStates_.resize(static_cast<size_t>(rows));
    mark_ = std::min(mark_, count() - 1);
    top_ = std::max(0, std::min(top_, count() - visibleRows()));
    InvalidateRect(window_, nullptr, TRUE);
}

// The rectangle's left member names the part asked for on the way in; only the whole row
// (LVIR_BOUNDS) is known here.
bool ListView::itemRect(int row, RECT* rect) const {
    if (!rect || !valid(row) || rect->left != LVIR_BOUNDS) {
        return false;
    }
    *rect = rowRect(row);
    return true;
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
    SendMessageW(GetParent(window_), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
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
    UINT state = stateOf(row);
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
    if (!drawing() || !IsWindowVisible(window_) || row < top_ || row >= top_ + shownRows()) {
        return;
    }
    HDC dc = GetDC(window_);
    drawRow(dc, row, action);
    ReleaseDC(window_, dc);
}

void ListView::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT client;
    GetClientRect(window_, &client);
    int last = std::min(count(), top_ + shownRows());
    for (int row = top_; row < last && alive(); ++row) {
        drawRow(dc, row, ODA_DRAWENTIRE);
    }
    RECT below{0, (last - top_) * rowHeight(), client.right, client.bottom};
    if (alive() && below.top < below.bottom) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &below, nullptr, 0, nullptr);
    }
    EndPaint(window_, &ps);
}

// Up and Down move selection, focus and mark by one row, without wrapping; every key goes to
// the parent first, which may take it by setting wVKey to 0.
void ListView::onKey(UINT key) {
    NMLVKEYDOWN keyDown{};
    keyDown.wVKey = static_cast<WORD>(key);
    notify(LVN_KEYDOWN, &keyDown.hdr);
    if (!alive() || keyDown.wVKey == 0) {
        return;
    }
    if (keyDown.wVKey != VK_UP && keyDown.wVKey != VK_DOWN) {
        return;
    }
    int focused = -1;
    for (int i = 0; i < count(); ++i) {
        if (stateOf(i) & LVIS_FOCUSED) {
            focused = i;
            break;
        }
    }
    int from = focused >= 0 ? focused : mark_;
    int to = from < 0 ? 0 : from + (keyDown.wVKey == VK_DOWN ? 1 : -1);
    if (!valid(to)) {
        return;
    }
    setState(-1, 0, LVIS_SELECTED);  // moving with the keys selects the new row only
    setState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    mark_ = to;
    ensureVisible(to, false);
}

LRESULT ListView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    switch (message) {
        case LVM_INSERTCOLUMNW: {
            auto* column = reinterpret_cast<const LVCOLUMNW*>(lParam);
            int at =
                std::min<int>(static_cast<int>(wParam), static_cast<int>(columnWidths_.size()));
            columnWidths_.insert(columnWidths_.begin() + at,
                                 (column->mask & LVCF_WIDTH) ? column->cx : 60);
            return at;
        }
        case LVM_INSERTITEMW:
            return item ? insertItem(*item) : -1;
        case LVM_SETITEMW:
            return item && setItem(*item) ? TRUE : FALSE;
        case LVM_GETITEMW:
            return item && getItem(*item) ? TRUE : FALSE;
        case LVM_GETITEMTEXTW:
            return item && valid(static_cast<int>(wParam))
                       ? copyText(static_cast<int>(wParam), item->iSubItem, *item)
                       : 0;
        case LVM_SETITEMTEXTW: {
            if (!item)
                return FALSE;
            LVITEMW text = *item;
            text.iItem = static_cast<int>(wParam);
            text.mask = LVIF_TEXT;
            return setItem(text) ? TRUE : FALSE;
        }
        case LVM_GETITEMCOUNT:
            return count();
        case LVM_SETITEMCOUNT:
            setItemCount(static_cast<int>(wParam));
            return TRUE;
        case LVM_DELETEITEM:
            if (!valid(static_cast<int>(wParam)))
                return FALSE;
            deleteRow(static_cast<int>(wParam));
            return TRUE;
        case LVM_DELETEALLITEMS:
            rows_.clear();
            ownerDataStates_.clear();
            mark_ = -1;
            top_ = 0;
            InvalidateRect(window_, nullptr, TRUE);
            return TRUE;
        case LVM_GETITEMSTATE:
            return valid(static_cast<int>(wParam))
                       ? static_cast<LRESULT>(stateOf(static_cast<int>(wParam)) &
                                              static_cast<UINT>(lParam))
                       : 0;
        case LVM_SETITEMSTATE:
            return item && setState(static_cast<int>(wParam), item->state, item->stateMask) ? TRUE
                                                                                            : FALSE;
        case LVM_GETSELECTIONMARK:
            return mark_;
        case LVM_SETSELECTIONMARK: {
            int previous = mark_;
            mark_ = static_cast<int>(lParam) < count() ? static_cast<int>(lParam) : -1;
            return previous;
        }
        case LVM_ENSUREVISIBLE:
            return ensureVisible(static_cast<int>(wParam), lParam != 0) ? TRUE : FALSE;
        case LVM_GETITEMRECT:
            return itemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam)) ? TRUE
                                                                                       : FALSE;
        case LVM_GETNEXTITEM: {
            int flags = static_cast<int>(LOWORD(lParam));
            for (int i = static_cast<int>(static_cast<LONG_PTR>(wParam)) + 1; i < count(); ++i) {
                UINT state = stateOf(i);
                bool match = (!(flags & LVNI_SELECTED) || (state & LVIS_SELECTED)) &&
                             (!(flags & LVNI_FOCUSED) || (state & LVIS_FOCUSED));
                if (match)
                    return i;
            }
            return -1;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            DWORD previous = exStyle_;
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            exStyle_ = (exStyle_ & ~mask) | (static_cast<DWORD>(lParam) & mask);
            return previous;
        }
        case LVM_SETIMAGELIST: {
            if (wParam != static_cast<WPARAM>(LVSIL_SMALL))
                return 0;
            HIMAGELIST previous = smallImages_;
            smallImages_ = reinterpret_cast<HIMAGELIST>(lParam);
            InvalidateRect(window_, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // every pixel is painted by the rows and the fill below them
        case WM_KEYDOWN:
            onKey(static_cast<UINT>(wParam));
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR header{};
            notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &header);
            if (!alive()) {
                return 0;
            }
            for (int i = 0; i < count(); ++i) {
                if (stateOf(i) & LVIS_FOCUSED) {
                    redrawRow(i, ODA_FOCUS);
                }
            }
            return 0;
        }
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

}  // namespace platform::controls
