/*
 * Shows the paragraphs of one schedule row as wrapped rows of a list that fills the dialog.
 * runDetails hands over the inputs and starts the modal loop; onInitDialog then builds the frame,
 * the soft key bar, the list and its single column, and fillLines puts in the rows. From then on
 * onNotify moves `top`, which must stay in step with what the list shows. The left soft key,
 * IDCANCEL and the release of Back all meet in onClose.
 */
#include "screens/details/details_dialog.h"

#include <algorithm>

#include "platform/shell.h"
#include "resources/resource_ids.h"
#include "screens/details/row_details.h"
#include "screens/details/wrapped_lines.h"
#include "ui/screen_frame.h"
#include "ui/screen_title.h"

namespace {

constexpr DWORD kLinesStyle =
    WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER;
// The list draws a row's text from 2 pixels in and stops 2 pixels before its column's end.
constexpr int kTextInset = 4;

}  // namespace

// `result` is written just for the messages answered with true; for the others it is left as the
// caller set it.
bool DetailsDialog::mapMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            result = onInitDialog();
            return true;
        case WM_NOTIFY:
            result = onNotify(lParam);
            return true;
        case WM_HOTKEY:
            result = onBackKey(lParam);
            return true;
        default:
            return false;
    }
}

bool DetailsDialog::mapCommand(WORD, WORD command, HWND, LRESULT& result) {
    switch (command) {
        case IDM_SOFTKEY_LEFT:
        case IDCANCEL:
            result = onClose();
            return true;
        default:
            return false;
    }
}

LRESULT DetailsDialog::onInitDialog() {
    // Without the frame or the soft key bar the dialog ends at once with IDCANCEL, before any list
    // exists.
    if (!makeFullScreen(window) || !createSoftKeyBar(window, IDR_SOFTKEYS_DETAILS)) {
        EndDialog(window, IDCANCEL);
        return -1;
    }
    RECT client;
    GetClientRect(window, &client);
    if (!lines.createList(window, client, u"", kLinesStyle, 0, IDC_DETAILS_LIST, nullptr)) {
        EndDialog(window, IDCANCEL);
        return -1;
    }
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    // The one column takes the whole client width, which is also the width fillLines wraps to,
    // less the inset.
    column.cx = client.right;
    column.pszText = const_cast<LPWSTR>(u"");
    SendMessageW(lines.window, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    fillLines();
    setScreenTitle(window, u"Details");
    SetFocus(lines.window);
    return 0;
}

// Each paragraph wrapped to the list's width, in the font the list draws its rows with.
void DetailsDialog::fillLines() {
    RECT client;
    GetClientRect(lines.window, &client);
    HDC dc = GetDC(lines.window);
    int row = 0;
    for (const std::u16string& paragraph : detailParagraphs(inputs)) {
        // A client 240 pixels wide leaves 236 for the text. `row` runs on across paragraphs, so
        // the lines land in the list in reading order.
        for (const std::u16string& line : wrappedLines(dc, paragraph, client.right - kTextInset)) {
            lines.insertRowText(row++, line.c_str());
        }
    }
    ReleaseDC(lines.window, dc);
}

// How many whole rows the list shows, measured on its first row: a client 200 high with rows of 18
// gives 11, the partial twelfth not counted. An empty list or a row without height gives 1, which
// also keeps the division from a zero divisor.
int DetailsDialog::rowsInView() const {
    RECT client, row{};
    GetClientRect(lines.window, &client);
    // LVM_GETITEMRECT reads from `left` which rectangle is wanted, so it must be set before the
    // call.
    row.left = LVIR_BOUNDS;
    if (!SendMessageW(lines.window, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)) ||
        row.bottom <= row.top) {
        return 1;
    }
    return std::max<int>(1, static_cast<int>(client.bottom / (row.bottom - row.top)));
}

// Up and Down scroll the lines by one, without a selection: there is nothing to choose here.
LRESULT DetailsDialog::onNotify(LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->idFrom != IDC_DETAILS_LIST || header->code != LVN_KEYDOWN) {
        return 0;
    }
    auto& key = *reinterpret_cast<NMLVKEYDOWN*>(lParam);
    if (key.wVKey != VK_DOWN && key.wVKey != VK_UP) {
        return 0;
    }
    int count = lines.rowCount(), shown = rowsInView();
    // With 20 lines and 11 in view `top` goes up to 9, where 9 + 11 is no longer below 20.
    if (key.wVKey == VK_DOWN && top + shown < count) {
        ++top;
        // Going down, the line to bring into view is the new bottom one, since the line at `top`
        // is in view already; going up it is `top` itself.
        SendMessageW(lines.window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(top + shown - 1), FALSE);
    } else if (key.wVKey == VK_UP && top > 0) {
        --top;
        SendMessageW(lines.window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(top), FALSE);
    }
    // Up and Down are cleared even when the lines are already at their end and nothing moved.
    key.wVKey = 0;
    return 0;
}

// Only the release closes, so that the main screen below never gets it.
LRESULT DetailsDialog::onBackKey(LPARAM lParam) {
    // WM_HOTKEY carries the key in the high word and the modifiers in the low word, where
    // MOD_KEYUP marks the release.
    if (HIWORD(lParam) == VK_TBACK && (lParam & MOD_KEYUP)) {
        onClose();
    }
    return 0;
}

LRESULT DetailsDialog::onClose() {
    EndDialog(window, IDOK);
    return 0;
}

int runDetails(const DetailsInputs& inputs, HWND owner) {
    DetailsDialog screen;
    // The inputs must be in place before runModal, because fillLines reads them during
    // WM_INITDIALOG.
    screen.inputs = inputs;
    return runModal(&screen, IDD_DETAILS, owner, 0);
}
