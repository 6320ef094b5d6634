// Common controls: the list view, image lists and their registration.
#pragma once

#include "platform/gdi.h"
#include "platform/user.h"

// Gives programs the vocabulary for talking to common controls: window classes and styles, the
// messages sent to a control, the notifications it sends back, and the structures both carry.
// InitCommonControlsEx has to register a class set before a window of that class is created. After
// that, rows and columns travel in LVITEMW and LVCOLUMNW, whose masks say which fields count.
// Icons are gathered in an image list, which a list view receives through LVM_SETIMAGELIST.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
// The ICC_ values are single bits, so one call can register several sets by combining them in
// dwICC.
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_DATE_CLASSES = 0x00000100;
// Registers the classes of the sets named; creating one of those classes before fails.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// List view, report style.
inline constexpr char16_t WC_LISTVIEWW[] = u"SysListView32";
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;
// The list view leaves its image list alone when it is destroyed, so the program must call
// ImageList_Destroy itself.
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
// The list stores no rows: LVM_SETITEMCOUNT tells it how many there are, and it asks for their
// contents with LVN_GETDISPINFOW.
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_NOHSCROLL = 0x10000000;  // never scroll sideways

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Moves an index into bits 12 to 15, the ones LVIS_STATEIMAGEMASK covers: 2 becomes 0x2000.
// Indices start at 1, as 0 means no state image, and one above 15 would fall outside the mask.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) {
    return i << 12;
}
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;
constexpr int LVIR_BOUNDS = 0;
constexpr int LVSIL_SMALL = 1;

// `mask` names the fields that are valid, and `stateMask` the bits of `state` that are meant. When
// text is being read, pszText is the caller's buffer and cchTextMax its size in characters.
struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
};
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
// The header comes first, so the NMHDR pointer that arrives with WM_NOTIFY can be cast to this
// once its code is known. The parent fills the fields that item.mask asks for.
struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};
// Notification codes count down from here as wrapped unsigned values: LVN_KEYDOWN is -155, or
// 0xFFFFFF65.
constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr UINT LVN_GETDISPINFOW = LVN_FIRST - 77;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
// The state bits the parent keeps itself (only the state image here): the list asks for them
// with LVN_GETDISPINFOW (LVIF_STATE) whenever it reports or draws them.
constexpr UINT LVM_GETCALLBACKMASK = LVM_FIRST + 10;
constexpr UINT LVM_SETCALLBACKMASK = LVM_FIRST + 11;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;

// Every image in a list has the size cx by cy; `initial` and `grow` only concern capacity.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
// -1 appends a copy of the icon; another index replaces that image. Returns the index, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_Destroy(HIMAGELIST list);
constexpr UINT ILD_NORMAL = 0x0000;

// Date and time picker.
inline constexpr char16_t DATETIMEPICK_CLASSW[] = u"SysDateTimePick32";
// Zero, so it cannot be tested with a bitwise AND: it is the format in force when no other is set.
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr WPARAM GDT_VALID = 0;
constexpr WPARAM GDT_NONE = 1;
// The same base as LVM_FIRST, so a message number has a meaning only together with the class of
// the window it goes to.
constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
