/*
 * Wraps a child window made at run time and turns row operations into list-view messages. Both
 * public creators go through one path that stores the window handle, so one of them must succeed
 * before the row methods are useful. Row changes are packed into an LVITEMW whose mask says which
 * fields count, which is why callers pass zero or null for the rest.
 */
#include "ui/list_control.h"

#include "ui/app_module.h"

HWND ListControl::create(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR text,
                         DWORD style, DWORD exStyle, int id, LPVOID param) {
    // The window call takes a size, not a far corner: left 10, top 20, right 110, bottom 50 gives
    // 100 by 30. For a child window the menu argument carries the control id.
    window = CreateWindowExW(exStyle, className, text, style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)),
                             appModule().instance(), param);
    return window;
}

HWND ListControl::createEdit(HWND parent, const RECT& rect, LPCWSTR text, DWORD style,
                             DWORD exStyle, int id, LPVOID param) {
    return create(u"EDIT", parent, rect, text, style, exStyle, id, param);
}

HWND ListControl::createList(HWND parent, const RECT& rect, LPCWSTR text, DWORD style,
                             DWORD exStyle, int id, LPVOID param) {
    return create(WC_LISTVIEWW, parent, rect, text, style, exStyle, id, param);
}

// SendMessageW returns only after the message is processed, so a temporary item may be passed by
// address.
LRESULT ListControl::send(UINT message, WPARAM wParam, const LVITEMW& item) {
    return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(&item));
}

namespace {

LVITEMW itemOf(UINT mask, int row, int subItem, LPCWSTR text, UINT state, UINT stateMask, int image,
               LPARAM tag) {
    LVITEMW item{};
    item.mask = mask;
    item.iItem = row;
    item.iSubItem = subItem;
    item.state = state;
    item.stateMask = stateMask;
    item.pszText = const_cast<LPWSTR>(text);
    item.iImage = image;
    item.lParam = tag;
    return item;
}

}  // namespace

int ListControl::insertRow(UINT mask, int row, LPCWSTR text, UINT state, UINT stateMask, int image,
                           LPARAM tag) {
    return static_cast<int>(
        send(LVM_INSERTITEMW, 0, itemOf(mask, row, 0, text, state, stateMask, image, tag)));
}

LRESULT ListControl::setCell(int row, int subItem, UINT mask, LPCWSTR text, int image, UINT state,
                             UINT stateMask, LPARAM tag) {
    return send(LVM_SETITEMW, 0, itemOf(mask, row, subItem, text, state, stateMask, image, tag));
}

int ListControl::insertRowText(int row, LPCWSTR text) {
    return insertRow(LVIF_TEXT, row, text, 0, 0, 0, 0);
}

LRESULT ListControl::setCheck(int row, bool checked) {
    // The state image index starts at bit 12: checked gives 2 << 12 = 0x2000, which checkStateOf()
    // turns back into 2. The mask keeps selection and focus unchanged.
    return setCell(row, 0, LVIF_STATE, nullptr, 0, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1),
                   LVIS_STATEIMAGEMASK, 0);
}

void ListControl::selectRow(int row) {
    constexpr UINT kSelectedFocused = LVIS_SELECTED | LVIS_FOCUSED;
    if (setCell(row, 0, LVIF_STATE, nullptr, 0, kSelectedFocused, kSelectedFocused, 0)) {
        // The zero last argument rejects partial visibility, so a row cut off at the edge is
        // scrolled too. Nothing scrolls if the state change fails.
        SendMessageW(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0);
    }
}

int ListControl::rowCount() const {
    return static_cast<int>(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0));
}

int ListControl::selectionMark() const {
    return static_cast<int>(SendMessageW(window, LVM_GETSELECTIONMARK, 0, 0));
}

void ListControl::setSelectionMark(int row) {
    SendMessageW(window, LVM_SETSELECTIONMARK, 0, row);
}
