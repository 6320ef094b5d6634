// A child control a screen creates at run time (a list control, or the editor's edit
// control), and the list messages the screens use on it.
#pragma once

#include "platform/controls.h"

class ListControl {
  public:
    HWND createEdit(HWND parent, const RECT& rect, LPCWSTR text, DWORD style, DWORD exStyle, int id,
                    LPVOID param);
    HWND createList(HWND parent, const RECT& rect, LPCWSTR text, DWORD style, DWORD exStyle, int id,
                    LPVOID param);

    // The new row's index, or -1.
    int insertRowText(int row, LPCWSTR text);
    int insertRow(UINT mask, int row, LPCWSTR text, UINT state, UINT stateMask, int image,
                  LPARAM tag);
    LRESULT setCell(int row, int subItem, UINT mask, LPCWSTR text, int image, UINT state,
                    UINT stateMask, LPARAM tag);
    // State image 2 (checked) or 1 (not checked).
    LRESULT setCheck(int row, bool checked);
    // Selects and focuses the row and scrolls it fully into view.
    void selectRow(int row);
    int rowCount() const;
    // The row of the selection mark, or -1.
    int selectionMark() const;
    void setSelectionMark(int row);

    HWND window = nullptr;

  private:
    HWND create(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR text, DWORD style,
                DWORD exStyle, int id, LPVOID param);
    LRESULT send(UINT message, WPARAM wParam, const LVITEMW& item);
};

// A row's check state from its item state: 1 not checked, 2 checked.
constexpr UINT checkStateOf(UINT itemState) {
    return (itemState & LVIS_STATEIMAGEMASK) >> 12;
}
