// The picker's message map, its initialisation, Add and Cancel.
#include "screens/picker/recipient_picker_dialog.h"

#include <initializer_list>

#include "contacts/contact_sources.h"
#include "contacts/cut_text.h"
#include "contacts/text_lengths.h"
#include "resources/resource_ids.h"
#include "ui/screen_frame.h"

namespace {

constexpr DWORD kCandidateListStyle =
    WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA | LVS_NOCOLUMNHEADER;
constexpr DWORD kMatchListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                  LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER;
constexpr DWORD kListStyles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_NOHSCROLL;
static_assert(kCandidateListStyle == 0x40005005 && kMatchListStyle == 0x50005405 &&
              kListStyles == 0x10000024);
// The candidate list's columns: name, number, and the view row's candidate, match text and
// match position.
constexpr int kCandidateColumns = 5;

Recipient recipientOf(const Candidate& candidate, int length) {
    return Recipient{std::u16string(cutText(std::u16string_view(candidate.name), length)),
                     std::u16string(cutText(std::u16string_view(candidate.number), length))};
}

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

bool RecipientPickerDialog::mapMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            result = onInitDialog();
            return true;
        case WM_HOTKEY:
            result = onBackKey(lParam);
            return true;
        case WM_DRAWITEM:
            result = drawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return true;
        case WM_NOTIFY:
            result = onNotify(lParam);
            return true;
        default:
            return false;
    }
}

bool RecipientPickerDialog::mapCommand(WORD, WORD command, HWND, LRESULT& result) {
    switch (command) {
        case IDM_PICKER_ADD:
            result = onAdd();
            return true;
        case IDM_PICKER_CANCEL:
            result = onCancel();
            return true;
        default:
            return false;
    }
}

LRESULT RecipientPickerDialog::onInitDialog() {
    picked_.clear();
    if (!makeFullScreen(window)) {
        // The screen cannot be shown as it should: it closes once initialisation is done.
        EndDialog(window, IDOK);
    }
    createSoftKeyBar(window, IDR_SOFTKEYS_PICKER);
    if (!createLists()) {
        return -1;
    }
    load();
    SetFocus(matchList.window);
    return 0;  // the focus is set
}

// Every candidate behind the wait cursor; with any, the first is current in both lists and
// the match list has the focus.
void RecipientPickerDialog::load() {
    SendMessageW(candidateList.window, WM_SETREDRAW, FALSE, 0);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    model.load(loadCandidates(mode));
    const int count = model.candidateCount();
    SendMessageW(candidateList.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
    SendMessageW(candidateList.window, WM_SETREDRAW, TRUE, 0);
    SetCursor(nullptr);
    if (count <= 0) {
        return;
    }
    candidateList.setSelectionMark(0);
    SendMessageW(matchList.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
    matchList.setSelectionMark(0);
    SetFocus(matchList.window);
    matchList.selectRow(0);
    candidateList.selectRow(0);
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
    // The check marks are the model's: the list asks for them.
    SendMessageW(candidateList.window, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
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
    insertColumns(candidateList.window, kCandidateColumns, width);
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
    if (model.candidateCount() > 0) {
        picked_ = mode == PickMode::Individual ? pickIndividuals() : pickGroupMembers();
    }
    SendMessageW(matchList.window, WM_SETREDRAW, FALSE, 0);
    EndDialog(window, IDOK);
    return 1;
}

// Every checked candidate in load order; with none checked, the one under the cursor, unless
// the search found nothing.
std::vector<Recipient> RecipientPickerDialog::pickIndividuals() const {
    std::vector<Recipient> picked;
    for (int candidate : model.checkedCandidates()) {
        picked.push_back(recipientOf(model.candidate(candidate), kPickedLength));
    }
    const int current = candidateList.selectionMark();
    if (picked.empty() && model.state() != PickerState::NoMatch && current >= 0) {
        picked.push_back(recipientOf(model.candidate(current), kUnderCursorLength));
    }
    return picked;
}

// The members of every checked group, once per group; with none checked, of the group under
// the cursor, unless the search found nothing.
std::vector<Recipient> RecipientPickerDialog::pickGroupMembers() const {
    std::vector<int> groups;
    for (int candidate : model.checkedCandidates()) {
        groups.push_back(model.candidate(candidate).groupNumber);
    }
    const int current = candidateList.selectionMark();
    if (groups.empty() && model.state() != PickerState::NoMatch && current >= 0) {
        groups.push_back(model.candidate(current).groupNumber);
    }
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    std::vector<Recipient> members = membersOfGroups(groups);
    SetCursor(nullptr);
    return members;
}

LRESULT RecipientPickerDialog::onCancel() {
    SendMessageW(matchList.window, WM_SETREDRAW, FALSE, 0);
    EndDialog(window, IDCANCEL);
    return 1;
}
