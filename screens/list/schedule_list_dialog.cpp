// The main screen's message map, its initialisation and its teardown.
#include "screens/list/schedule_list_dialog.h"

#include <initializer_list>

#include "platform/shell.h"
#include "resources/resource_ids.h"
#include "schedule/repeat_series.h"
#include "ui/screen_frame.h"
#include "ui/screen_title.h"

namespace {

constexpr int kHeaderHeight = 36;
constexpr DWORD kTableStyle = WS_CHILD | WS_VISIBLE | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED |
                              LVS_OWNERDATA | LVS_SINGLESEL | LVS_REPORT;
constexpr DWORD kTableListStyles = LVS_EX_NOHSCROLL | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES;

}  // namespace

ScheduleListDialog::~ScheduleListDialog() {
    // However the screen ended (a close request included), the file learns how the last
    // send went before the program ends.
    dispatcher.finish(*this);
    for (HICON icon : {iconPending, iconSent, iconFailed, iconMissed, iconWaiting, iconRepeat,
                       iconDelivered, iconNotDelivered}) {
        if (icon) {
            DestroyIcon(icon);
        }
    }
    for (HFONT font : {rowNameFont, rowTextFont, headerTitleFont, headerClockFont}) {
        if (font) {
            DeleteObject(font);
        }
    }
    KillTimer(window, kDispatcherTimer);
}

bool ScheduleListDialog::mapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            result = onInitDialog();
            return true;
        case WM_HOTKEY:
            result = onBackKey(lParam);
            return true;
        case WM_DRAWITEM:
            result = drawScheduleRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return true;
        case WM_NOTIFY:
            result = onNotify(lParam);
            return true;
        case WM_INITMENUPOPUP:
            result = onInitMenuPopup(wParam);
            return true;
        case WM_TIMER:
            result = dispatcher.dispatchTick(*this);
            return true;
        case WM_PAINT:
            result = onPaint();
            return true;
        default:
            return false;
    }
}

bool ScheduleListDialog::mapCommand(WORD, WORD command, HWND, LRESULT& result) {
    switch (command) {
        case IDM_SOFTKEY_LEFT:
        case IDM_FILE_EXIT:
            result = onMinimize();
            return true;
        case IDCANCEL:
            result = onCancel();
            return true;
        case IDM_FILE_NEW:
            result = onNewSchedule();
            return true;
        case IDM_FILE_EDIT:
            result = onEdit();
            return true;
        case IDM_FILE_DELETE:
            result = onDelete();
            return true;
        case IDM_FILE_DETAILS:
            result = onDetails();
            return true;
        case IDM_FILE_ABOUT:
            result = onAbout();
            return true;
        default:
            return false;
    }
}

LRESULT ScheduleListDialog::onInitDialog() {
    if (!makeFullScreen(window) || !createSoftKeyBar(window, IDR_SOFTKEYS_LIST)) {
        EndDialog(window, IDCANCEL);
        return -1;
    }
    if (!createTable()) {
        return -1;
    }
    scheduleFile.setPath(u"\\ipsm\\windows\\vantrelo.fil");
    table.load();
    // The series of rows missed while the program was not running go on from this minute.
    dispatcher.start();
    continueMissedSeries(table, dueMinuteOf(dispatcher.startStamp));
    showTableAnew();
    scheduleList.selectRow(0);
    SetFocus(scheduleList.window);

    iconPending = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PENDING));
    iconSent = LoadIconW(instance, MAKEINTRESOURCEW(IDI_SENT));
    iconFailed = LoadIconW(instance, MAKEINTRESOURCEW(IDI_FAILED));
    iconMissed = LoadIconW(instance, MAKEINTRESOURCEW(IDI_MISSED));
    iconWaiting = LoadIconW(instance, MAKEINTRESOURCEW(IDI_WAITING));
    iconDelivered = LoadIconW(instance, MAKEINTRESOURCEW(IDI_DELIVERED));
    iconNotDelivered = LoadIconW(instance, MAKEINTRESOURCEW(IDI_NOT_DELIVERED));
    iconRepeat = LoadIconW(instance, MAKEINTRESOURCEW(IDI_REPEAT));
    createFonts();
    SetTimer(window, kDispatcherTimer, kDispatcherPeriodMs, nullptr);
    return 0;
}

// The schedule table below the header panel: owner-drawn rows of the table's columns, drawn
// from the table, and no header; as high as the list makes them for 35-pixel images (36: a
// row's last pixel row holds its separator line).
bool ScheduleListDialog::createTable() {
    RECT client;
    GetClientRect(window, &client);
    RECT area = client;
    area.top += kHeaderHeight;
    if (!scheduleList.createList(window, area, u"", kTableStyle, 0, IDC_SCHEDULE_LIST, nullptr)) {
        return false;
    }
    HWND table = scheduleList.window;
    SendMessageW(table, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kTableListStyles);
    // Its only use is the row height: the list sizes its rows by the small images.
    HIMAGELIST rowHeight = ImageList_Create(16, 35, ILC_MASK, 0, 0);
    HICON appIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
    ImageList_ReplaceIcon(rowHeight, -1, appIcon);
    if (appIcon) {
        DestroyIcon(appIcon);  // the image list keeps its own copy
    }
    SendMessageW(table, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight));
    for (int column = 0; column < kScheduleColumns; ++column) {
        LVCOLUMNW c{};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        c.fmt = LVCFMT_LEFT;
        c.cx = client.right;
        c.pszText = const_cast<LPWSTR>(u"");
        c.iSubItem = column;
        SendMessageW(table, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&c));
    }
    return true;
}

// The list holds the table's count of rows, each with the unchecked state image of a list
// with check boxes; none selected, the first in view.
void ScheduleListDialog::showTableAnew() {
    HWND list = scheduleList.window;
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(table.count()), 0);
    LVITEMW unchecked{};
    unchecked.state = INDEXTOSTATEIMAGEMASK(1);
    unchecked.stateMask = LVIS_STATEIMAGEMASK;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&unchecked));
}

void ScheduleListDialog::showTitle(LPCWSTR title) {
    setScreenTitle(window, title);
}

LRESULT ScheduleListDialog::onBackKey(LPARAM lParam) {
    // Only the release minimises.
    if (HIWORD(lParam) == VK_TBACK && (lParam & MOD_KEYUP)) {
        ShowWindow(window, SW_MINIMIZE);
    }
    return 0;
}

LRESULT ScheduleListDialog::onMinimize() {
    ShowWindow(window, SW_MINIMIZE);
    return 0;
}

LRESULT ScheduleListDialog::onCancel() {
    EndDialog(window, IDCANCEL);
    return 0;
}
