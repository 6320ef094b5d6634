#include "controls/listview/list_view.h"

#include <algorithm>

#include "automation/window_tree.h"
#include "kernel/utf.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"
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

std::vector<automation::DrawnDescription> describeDrawn(const std::vector<gdi::DrawnItem>& items) {
    using Kind = automation::DrawnDescription::Kind;
    std::vector<automation::DrawnDescription> out;
    for (const gdi::DrawnItem& item : items) {
        automation::DrawnDescription d;
        d.kind = item.kind == gdi::DrawnItem::Kind::Text   ? Kind::Text
                 : item.kind == gdi::DrawnItem::Kind::Icon ? Kind::Icon
                                                           : Kind::CheckBox;
        d.text = toUtf8(item.text);
        d.resource = item.resourceId;
        d.checked = item.checked;
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace

void ListView::registerClass() {
    user::WindowClass c;
    c.name = WC_LISTVIEWW;
    c.procedure = user::WindowObjects<ListView>::procedure;
    user::registerSystemClass(c);
    automation::registerDescriber(WC_LISTVIEWW, describeList);
}

ListView* ListView::of(HWND window) {
    return user::WindowObjects<ListView>::of(window);
}

int ListView::count() const {
    return ownerData() ? static_cast<int>(ownerDataStates_.size()) : static_cast<int>(rows_.size());
}

UINT ListView::stateOf(int row) const {
    return ownerData() ? ownerDataStates_[static_cast<size_t>(row)]
                       : rows_[static_cast<size_t>(row)].state;
}

UINT ListView::shownState(int row, UINT wanted) {
    UINT state = stateOf(row);
    if (!(wanted & callbackMask_)) {
        return state;
    }
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_STATE;
    info.item.iItem = row;
    info.item.stateMask = callbackMask_;
    notify(LVN_GETDISPINFOW, &info.hdr);
    return (state & ~callbackMask_) | (info.item.state & callbackMask_);
}

// Owner data asks the parent for every text it shows.
std::u16string ListView::cellText(int row, int column) {
    if (!ownerData()) {
        return std::u16string(storedCell(row, column));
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
    buffer[WholeCharacterUnits(buffer, 255)] = 0;
    return info.item.pszText ? std::u16string(info.item.pszText) : u"";
}

std::u16string_view ListView::storedCell(int row, int column) const {
    const std::vector<std::u16string>& cells = rows_[static_cast<size_t>(row)].cells;
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)]
                                                      : std::u16string_view();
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
    int first = allRows ? 0 : top_;
    int end = allRows ? count() : std::min(count(), top_ + shownRows());
    int columns = std::max<int>(1, static_cast<int>(columnWidths_.size()));
    for (int i = first; i < end; ++i) {
        automation::RowDescription row;
        row.index = i;
        int cells = ownerData() ? columns : std::max<int>(columns, static_cast<int>(cellColumns_));
        for (int c = 0; c < cells; ++c) {
            row.cells.push_back(toUtf8(cellText(i, c)));
        }
        UINT state = shownState(i, LVIS_STATEIMAGEMASK);
        if (!alive()) {
            break;
        }
        row.stateImage = (state & LVIS_STATEIMAGEMASK) >> 12;
        row.selected = state & LVIS_SELECTED;
        row.focused = state & LVIS_FOCUSED;
        if (const auto* items = drawn_ ? drawn_->itemsOf(i) : nullptr) {
            row.drawn = describeDrawn(*items);
        }
        d.rows.push_back(std::move(row));
    }
    return d;
}

ListView::ListView(HWND window, DWORD style) : window_(window), style_(style) {
    if (ownerDrawn()) {
        drawn_ = std::make_shared<DrawnRows>();
        if (user::Window* w = user::windows().find(window_)) {
            w->drawnItems = drawn_;
        }
    }
}

ListView::~ListView() {
    if (smallImages_ && !(style_ & LVS_SHAREIMAGELISTS)) {
        ImageList_Destroy(smallImages_);
    }
}

LRESULT ListView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    int row = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
        case LVM_GETITEMCOUNT:
            return count();
        case LVM_INSERTCOLUMNW:
            return onInsertColumn(row, reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_INSERTITEMW:
            return onInsertItem(item);
        case LVM_SETITEMW:
            return onSetItem(item);
        case LVM_GETITEMW:
            return onGetItem(item);
        case LVM_GETITEMTEXTW:
            return onGetItemText(row, item);
        case LVM_SETITEMTEXTW:
            return onSetItemText(row, item);
        case LVM_SETITEMCOUNT:
            return onSetItemCount(row);
        case LVM_DELETEITEM:
            return onDeleteItem(row);
        case LVM_DELETEALLITEMS:
            return onDeleteAllItems();
        case LVM_GETITEMSTATE:
            return onGetItemState(row, static_cast<UINT>(lParam));
        case LVM_SETITEMSTATE:
            return onSetItemState(row, item);
        case LVM_GETCALLBACKMASK:
            return callbackMask_;
        case LVM_SETCALLBACKMASK:
            return onSetCallbackMask(static_cast<UINT>(wParam));
        case LVM_GETSELECTIONMARK:
            return mark_;
        case LVM_SETSELECTIONMARK:
            return onSetSelectionMark(static_cast<int>(lParam));
        case LVM_ENSUREVISIBLE:
            return onEnsureVisible(row, lParam != 0);
        case LVM_GETITEMRECT:
            return onGetItemRect(row, reinterpret_cast<RECT*>(lParam));
        case LVM_GETNEXTITEM:
            return onGetNextItem(row, LOWORD(lParam));
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
            return onSetExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        case LVM_SETIMAGELIST:
            return onSetImageList(row, reinterpret_cast<HIMAGELIST>(lParam));
        case WM_PAINT:
            return onPaint();
        case WM_ERASEBKGND:
            return 1;  // every pixel is painted by the rows and the fill below them
        case WM_KEYDOWN:
            return onKeyDown(static_cast<UINT>(wParam));
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            return onFocusChange(NM_SETFOCUS);
        case WM_KILLFOCUS:
            return onFocusChange(NM_KILLFOCUS);
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT ListView::onInsertColumn(int at, const LVCOLUMNW* column) {
    if (!column) {
        return -1;
    }
    at = std::clamp(at, 0, static_cast<int>(columnWidths_.size()));
    columnWidths_.insert(columnWidths_.begin() + at, (column->mask & LVCF_WIDTH) ? column->cx : 60);
    InvalidateRect(window_, nullptr, TRUE);  // the cells and the grid's column lines move
    return at;
}

LRESULT ListView::onInsertItem(const LVITEMW* given) {
    if (!given || ownerData() || given->iSubItem != 0 || given->iItem < 0) {
        return -1;
    }
    const LVITEMW& item = *given;
    int at = std::min(item.iItem, count());  // past the end appends
    Row row;
    row.image = (item.mask & LVIF_IMAGE) ? item.iImage : 0;
    row.param = (item.mask & LVIF_PARAM) ? item.lParam : 0;
    row.state = (item.mask & LVIF_STATE) ? (item.state & item.stateMask) : 0;
    if ((exStyle_ & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK)) {
        row.state |= INDEXTOSTATEIMAGEMASK(1);
    }
    if ((item.mask & LVIF_TEXT) && item.pszText) {
        row.cells.emplace_back(item.pszText);
    }
    rows_.insert(rows_.begin() + at, std::move(row));
    cellColumns_ = std::max(cellColumns_, std::max<size_t>(1, columnWidths_.size()));
    if (drawn_) {
        drawn_->inserted(at);
    }
    if (mark_ >= at) {
        ++mark_;  // the mark stays on its row
    }
    if (drawing() && at < top_ + shownRows()) {
        InvalidateRect(window_, nullptr, TRUE);
    }
    return at;
}

UINT& ListView::stateRef(int row) {
    return ownerData() ? ownerDataStates_[static_cast<size_t>(row)]
                       : rows_[static_cast<size_t>(row)].state;
}

bool ListView::setState(int row, UINT state, UINT mask) {
    if (row == -1) {
        return setStateOfEveryRow(state, mask);
    }
    if (!valid(row)) {
        return false;
    }
    UINT& current = stateRef(row);
    UINT before = current;
    current = (current & ~mask) | (state & mask);
    // One row at most is selected with LVS_SINGLESEL, and one row at most has the focus.
    for (UINT only : {static_cast<UINT>(LVIS_SELECTED), static_cast<UINT>(LVIS_FOCUSED)}) {
        bool single = only == LVIS_FOCUSED || (style_ & LVS_SINGLESEL);
        if (single && (mask & only) && (state & only)) {
            for (int i = 0; i < count(); ++i) {
                UINT& other = stateRef(i);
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

// A selection or focus given to every row is given one row after another, as only one row
// may keep it. Any other change needs no row to know of the others: the states change in one
// pass, and only the rows in view that changed are drawn again.
bool ListView::setStateOfEveryRow(UINT state, UINT mask) {
    constexpr UINT kOneRowOnly = LVIS_SELECTED | LVIS_FOCUSED;
    if (mask & kOneRowOnly) {
        bool all = true;
        for (int i = 0; i < count(); ++i) {
            all = setState(i, state, mask) && all;
        }
        return all;
    }
    int firstShown = top_, endShown = std::min(count(), top_ + shownRows());
    std::vector<int> changedInView;
    for (int i = 0; i < count(); ++i) {
        UINT& current = stateRef(i);
        UINT after = (current & ~mask) | (state & mask);
        if (after != current && i >= firstShown && i < endShown) {
            changedInView.push_back(i);
        }
        current = after;
    }
    for (int i : changedInView) {
        redrawRow(i, ODA_DRAWENTIRE);
    }
    return true;
}

LRESULT ListView::onSetItem(const LVITEMW* item) {
    return item && setItem(*item) ? TRUE : FALSE;
}

bool ListView::setItem(const LVITEMW& item) {
    if (!valid(item.iItem) || item.iSubItem < 0) {
        return false;
    }
    if (!ownerData()) {
        Row& row = rows_[static_cast<size_t>(item.iItem)];
        if (item.mask & LVIF_TEXT) {
            auto column = static_cast<size_t>(item.iSubItem);
            if (row.cells.size() <= column) {
                row.cells.resize(column + 1);
            }
            row.cells[column] = item.pszText ? item.pszText : u"";
            cellColumns_ = std::max(cellColumns_, column + 1);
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
        int n = static_cast<int>(text.size());
        if (n > item.cchTextMax - 1) {
            n = WholeCharacterUnits(text.data(), item.cchTextMax - 1);
        }
        std::copy_n(text.data(), n, item.pszText);
        item.pszText[n] = 0;
        return n;
    };
    if (!ownerData()) {
        return copy(storedCell(row, column));
    }
    return copy(cellText(row, column));
}

LRESULT ListView::onGetItem(LVITEMW* wanted) {
    if (!wanted || !valid(wanted->iItem)) {
        return FALSE;
    }
    LVITEMW& item = *wanted;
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
        item.state = shownState(item.iItem, item.stateMask) & item.stateMask;
    }
    return TRUE;
}

LRESULT ListView::onGetItemText(int row, LVITEMW* item) {
    return item && valid(row) ? copyText(row, item->iSubItem, *item) : 0;
}

LRESULT ListView::onSetItemText(int row, const LVITEMW* item) {
    if (!item) {
        return FALSE;
    }
    LVITEMW text = *item;
    text.iItem = row;
    text.mask = LVIF_TEXT;
    return setItem(text) ? TRUE : FALSE;
}

// Owner data: the count is all the list holds besides each row's state. Rows that remain keep
// their state, new rows start with none, and the view scrolls back when it stood past the end.
LRESULT ListView::onSetItemCount(int rows) {
    if (!ownerData() || rows < 0) {
        return TRUE;
    }
    ownerDataStates_.resize(static_cast<size_t>(rows));
    if (drawn_) {
        drawn_->clear();  // the parent's rows behind the count are others now
    }
    mark_ = std::min(mark_, count() - 1);
    clampTop();
    InvalidateRect(window_, nullptr, TRUE);
    return TRUE;
}

// Later rows move up. The selection mark stays on its row when a row before it goes; when
// its own row goes it stays at that position (the row that moved up into it), or falls back
// to the new last row, or to -1 when none is left. Selected and focused states go with
// their rows.
LRESULT ListView::onDeleteItem(int row) {
    if (!valid(row)) {
        return FALSE;
    }
    if (ownerData()) {
        ownerDataStates_.erase(ownerDataStates_.begin() + row);
    } else {
        rows_.erase(rows_.begin() + row);
    }
    if (drawn_) {
        drawn_->deleted(row);
    }
    if (mark_ > row || mark_ >= count()) {
        --mark_;
    }
    clampTop();
    if (drawing()) {
        InvalidateRect(window_, nullptr, TRUE);
    }
    return TRUE;
}

LRESULT ListView::onDeleteAllItems() {
    rows_.clear();
    cellColumns_ = 0;
    if (drawn_) {
        drawn_->clear();
    }
    ownerDataStates_.clear();
    mark_ = -1;
    top_ = 0;
    InvalidateRect(window_, nullptr, TRUE);
    return TRUE;
}

LRESULT ListView::onGetItemState(int row, UINT mask) {
    return valid(row) ? static_cast<LRESULT>(shownState(row, mask) & mask) : 0;
}

// Selection and focus stay the list's own, since its keys move them.
LRESULT ListView::onSetCallbackMask(UINT mask) {
    if (mask & ~LVIS_STATEIMAGEMASK) {
        return FALSE;
    }
    callbackMask_ = mask;
    InvalidateRect(window_, nullptr, TRUE);
    return TRUE;
}

LRESULT ListView::onSetItemState(int row, const LVITEMW* item) {
    return item && setState(row, item->state, item->stateMask) ? TRUE : FALSE;
}

// The mark is apart from the selection; a row that is not there is no mark (-1).
LRESULT ListView::onSetSelectionMark(int row) {
    int previous = mark_;
    mark_ = row < count() ? row : -1;
    return previous;
}

// The next row after `after` (-1: from the first) with every state the flags name.
LRESULT ListView::onGetNextItem(int after, UINT flags) const {
    for (int i = std::max(after + 1, 0); i < count(); ++i) {
        UINT state = stateOf(i);
        bool match = (!(flags & LVNI_SELECTED) || (state & LVIS_SELECTED)) &&
                     (!(flags & LVNI_FOCUSED) || (state & LVIS_FOCUSED));
        if (match) {
            return i;
        }
    }
    return -1;
}

// A mask of 0 changes every extended style.
LRESULT ListView::onSetExtendedStyle(DWORD mask, DWORD style) {
    DWORD previous = exStyle_;
    mask = mask ? mask : 0xFFFFFFFF;
    exStyle_ = (exStyle_ & ~mask) | (style & mask);
    if (exStyle_ != previous) {
        clampTop();  // grid lines change the rows' pitch
        InvalidateRect(window_, nullptr, TRUE);
    }
    return previous;
}

// Only the small images are shown; the previous list is handed back to the caller.
LRESULT ListView::onSetImageList(int which, HIMAGELIST images) {
    if (which != LVSIL_SMALL) {
        return 0;
    }
    HIMAGELIST previous = smallImages_;
    smallImages_ = images;
    int cx = 0, cy = 0;
    smallImageHeight_ = images && ImageList_GetIconSize(images, &cx, &cy) ? cy : 0;
    InvalidateRect(window_, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(previous);
}

// Up and Down move selection, focus and mark by one row, without wrapping; every key goes to
// the parent first, which may take it by setting wVKey to 0.
LRESULT ListView::onKeyDown(UINT key) {
    NMLVKEYDOWN keyDown{};
    keyDown.wVKey = static_cast<WORD>(key);
    notify(LVN_KEYDOWN, &keyDown.hdr);
    if (!alive() || (keyDown.wVKey != VK_UP && keyDown.wVKey != VK_DOWN)) {
        return 0;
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
        return 0;
    }
    setState(-1, 0, LVIS_SELECTED);  // moving with the keys selects the new row only
    setState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    mark_ = to;
    ensureVisible(to, false);
    return 0;
}

// The parent hears of the focus first; the focused row is drawn again with or without its
// focus rectangle.
LRESULT ListView::onFocusChange(UINT notification) {
    NMHDR header{};
    notify(notification, &header);
    if (!alive()) {
        return 0;
    }
    // The focused and selected rows look different with and without the focus (an owner
    // draws its focus rectangle only while the list has it): they are painted again whole.
    if (!drawing() || !IsWindowVisible(window_)) {
        return 0;
    }
    int last = std::min(count(), top_ + shownRows());
    for (int i = top_; i < last; ++i) {
        if (stateOf(i) & (LVIS_FOCUSED | LVIS_SELECTED)) {
            RECT r = rowRect(i);
            InvalidateRect(window_, &r, FALSE);
        }
    }
    return 0;
}

}  // namespace platform::controls
