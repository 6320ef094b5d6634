// Identifiers of the program's resources, commands and controls.
#pragma once

// Dialog templates.
constexpr int IDD_SCHEDULE_LIST = 103;
// Together with the resource type this value is the lookup name, stored as a WORD in the resource
// table.
constexpr int IDD_SCHEDULE_EDITOR = 108;
constexpr int IDD_RECIPIENT_PICKER = 109;
constexpr int IDD_DETAILS = 110;

// Menu and soft-key bars.
constexpr int IDR_MAIN_MENU = 2;
// The bars are stored as raw data, a different type from the menu, so their numbers need only
// differ among themselves.
constexpr int IDR_SOFTKEYS_LIST = 1;
constexpr int IDR_SOFTKEYS_EDITOR = 11;
constexpr int IDR_SOFTKEYS_PICKER = 15;
constexpr int IDR_SOFTKEYS_DETAILS = 17;

// Commands.
constexpr int IDM_SOFTKEY_LEFT = 3;
// Shared by the list and editor bars; the popup index in each bar, 0 or 1, selects the menu that
// opens.
constexpr int IDM_SOFTKEY_MENU = 4;
constexpr int IDM_PICKER_ADD = 12;
constexpr int IDM_PICKER_CANCEL = 13;
constexpr int IDM_FILE_NEW = 40001;
constexpr int IDM_FILE_EDIT = 40002;
constexpr int IDM_FILE_DELETE = 40003;
constexpr int IDM_FILE_ABOUT = 40004;
constexpr int IDM_FILE_EXIT = 40005;
constexpr int IDM_FILE_DETAILS = 40006;
constexpr int IDM_ADD_INDIVIDUAL = 40008;
constexpr int IDM_ADD_GROUP = 40009;
constexpr int IDM_DELETE_RECIPIENT = 40010;
constexpr int IDM_DATAENTRY_CANCEL = 40011;
// The editor's Repeat popup, Never to Every year in the order of RepeatRule.
constexpr int IDM_REPEAT_NEVER = 40020;
constexpr int IDM_REPEAT_DAY = 40021;
constexpr int IDM_REPEAT_WEEK = 40022;
constexpr int IDM_REPEAT_MONTH = 40023;
constexpr int IDM_REPEAT_YEAR = 40024;

// Strings (soft-key labels).
constexpr int IDS_EXIT = 6;
// The number decides the string block: 6 to 9 fall in block 1, which holds 0 to 15.
constexpr int IDS_MENU = 7;
constexpr int IDS_OK = 8;
constexpr int IDS_CANCEL = 9;
// The first identifier of block 2, (2 - 1) * 16 = 16. An identifier of 32 or more would need a
// further block in the resource table.
constexpr int IDS_ADD = 16;

// Controls.
constexpr int IDC_SCHEDULE_LIST = 50;
constexpr int IDC_RECIPIENT_LIST = 51;
constexpr int IDC_ALL_CANDIDATES = 52;
constexpr int IDC_MATCH_LIST = 53;
constexpr int IDC_DETAILS_LIST = 54;
// The editor's dialog template writes 1004 and 1005 as plain numbers, so a change to either
// constant must be made there too.
constexpr int IDC_DATE = 1004;
constexpr int IDC_TIME = 1005;
constexpr int IDC_MESSAGE = 1007;

// Icons.
constexpr int IDI_APP = 106;
constexpr int IDI_SENT = 107;
constexpr int IDI_GROUP = 111;
constexpr int IDI_CONTACT = 112;
constexpr int IDI_SIM = 113;
constexpr int IDI_FAILED = 114;
constexpr int IDI_PENDING = 117;
constexpr int IDI_MISSED = 118;
constexpr int IDI_WAITING = 119;
constexpr int IDI_REPEAT = 125;
constexpr int IDI_DELIVERED = 126;
constexpr int IDI_NOT_DELIVERED = 127;
