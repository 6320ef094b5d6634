// The picker's message map, its initialisation, Add and Cancel.
#include "screens/picker/recipient_picker_dialog.h"

#include <initializer_list>

#include "contacts/contact_sources.h"
#include "resources/resource_ids.h"
#include "ui/screen_frame.h"
#include "ui/table_cells.h"

namespace {

constexpr DWORD kCandidateListStyle = WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER;
constexpr DWORD kMatchListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                  LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER;
constexpr DWORD kListStyles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_NOHSCROLL;
static_assert(kCandidateListStyle == 0x40004005 && kMatchListStyle == 0x50005405 &&
              kListStyles == 0x10000024);

// A checked candidate keeps up to 54 characters of its name and number; the one taken from
// under the cursor, up to 49.
constexpr int kCheckedRoom = 54;
constexpr int kCursorRoom = 49;

void insertColumns(HWND list, int columns, LONG width) {
    for (int column = 0; column < columns; ++column) {
        LVCOLUMNW c{};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        c.fmt = LVCFMT_LEFT;
        c.cx = width;
        c.pszText = const_cast<LPWSTR>(u"");
        c.iSubItem = column;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&c));
    }
}

}  // namespace

bool RecipientPickerDialog::processMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result, DWORD mapNumber) {
    if (mapNumber != 0) {
        return false;
    }
    switch (message) {
        case WM_INITDIALOG:
            *result = onInitDialog();
            return true;
        case WM_HOTKEY:
            *result = onBackKey(lParam);
            return true;
        case WM_DRAWITEM:
            *result = drawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return true;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDM_PICKER_ADD) {
                *result = onAdd();
                return true;
            }
            if (LOWORD(wParam) == IDM_PICKER_CANCEL) {
                *result = onCancel();
                return true;
            }
            return false;
        case WM_NOTIFY:
            *result = onNotify(lParam);
            return true;
        default:
            return false;
    }
}

LRESULT RecipientPickerDialog::onInitDialog() {
    if (!makeFullScreen(window)) {
        // The screen cannot be shown as it should: it closes once initialisation is done.
        EndDialog(window, IDOK);
    }
    createSoftKeyBar(window, IDR_SOFTKEYS_PICKER);
    if (!createLists()) {
        return -1;
    }
    loadCandidates(mode, candidateList, matchList);
    SetFocus(matchList.window);
    searchText[0] = 0;
    noMatch = 0;
    selectionSynced = 0;
    searchActive = 0;
    matchFound = 1;
    return 0;  // the focus is set
}

// Both lists cover the client area from 2 pixels above it to 4 below, and share one image
// list of the contact and group icons.
bool RecipientPickerDialog::createLists() {
    RECT client;
    GetClientRect(window, &client);
    RECT area = client;
    area.top -= 2;
    area.bottom += 4;
    if (!candidateList.createList(window, area, u"", kCandidateListStyle, 0, IDC_ALL_CANDIDATES,
                                  nullptr)) {
        return false;
    }
    SendMessageW(candidateList.window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kListStyles);
    if (!matchList.createList(window, area, u"", kMatchListStyle, 0, IDC_MATCH_LIST, nullptr)) {
        return false;
    }
    SendMessageW(matchList.window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kListStyles);

    HIMAGELIST images = ImageList_Create(16, 19, ILC_MASK, 0, 0);
    for (int icon : {IDI_CONTACT, IDI_GROUP}) {
        HICON loaded = LoadIconW(instanceHandle, MAKEINTRESOURCEW(icon));
        ImageList_ReplaceIcon(images, -1, loaded);
        if (loaded) {
            DestroyIcon(loaded);  // the image list keeps its own copy
        }
    }
    const LONG width = client.right - client.left;
    SendMessageW(candidateList.window, LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(images));
    insertColumns(candidateList.window, 5, width);
    SendMessageW(matchList.window, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    insertColumns(matchList.window, 1, width);
    return true;
}

// The image list belongs to the candidate list, which destroys it with itself; the match list
// only borrows it and lets go before the lists are destroyed, so it is destroyed once.
void RecipientPickerDialog::afterDestroy(HWND) {
    if (matchList.window && IsWindow(matchList.window)) {
        SendMessageW(matchList.window, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    }
}

LRESULT RecipientPickerDialog::onAdd() {
    if (candidateList.rowCount() > 0) {
        if (mode == PickMode::Individual) {
            addIndividuals();
        } else {
            expandCheckedGroups(candidateList, noMatch, recipientList);
        }
    }
    SendMessageW(matchList.window, WM_SETREDRAW, FALSE, 0);
    EndDialog(window, IDOK);
    return 1;
}

// Every checked candidate in load order from `insertIndex` on; with none checked, the one
// under the cursor, unless the search found nothing.
void RecipientPickerDialog::addIndividuals() {
    bool anyChecked = false;
    const int count = candidateList.rowCount();
    for (int i = 0; i < count; ++i) {
        if (checkStateOfCandidate(i) != 2) {
            continue;
        }
        anyChecked = true;
        WCHAR name[kCheckedRoom + 1], number[kCheckedRoom + 1];
        readCell(candidateList.window, i, 0, name, kCheckedRoom);
        readCell(candidateList.window, i, 1, number, kCheckedRoom);
        int row = recipientList.insertRow(LVIF_TEXT, insertIndex, name, 0, 0, 0, 0);
        if (row >= 0) {
            recipientList.setCell(row, 1, LVIF_TEXT, number, 0, 0, 0, 0);
        }
        ++insertIndex;
    }
    const int current = candidateList.selectionMark();
    if (anyChecked || noMatch != 0 || current < 0) {
        return;
    }
    WCHAR name[kCursorRoom + 1], number[kCursorRoom + 1];
    readCell(candidateList.window, current, 0, name, kCursorRoom);
    readCell(candidateList.window, current, 1, number, kCursorRoom);
    // insertIndex stays: the screen closes now.
    int row = recipientList.insertRowText(insertIndex, name);
    if (row >= 0) {
        recipientList.setCell(row, 1, LVIF_TEXT, number, 0, 0, 0, 0);
    }
}

LRESULT RecipientPickerDialog::onCancel() {
    SendMessageW(matchList.window, WM_SETREDRAW, FALSE, 0);
    EndDialog(window, IDCANCEL);
    return 1;
}

int RecipientPickerDialog::candidateAt(int viewRow) const {
    WCHAR text[10];
    readCell(candidateList.window, viewRow, 2, text, 9);
    return cellNumber(text);
}

UINT RecipientPickerDialog::checkStateOfCandidate(int candidate) const {
    return checkStateOf(
        static_cast<UINT>(SendMessageW(candidateList.window, LVM_GETITEMSTATE,
                                       static_cast<WPARAM>(candidate), LVIS_STATEIMAGEMASK)));
}
