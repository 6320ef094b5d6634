// The picker's rows: the source icon, the candidate's name and its check box, drawn in the
// normal look and then, for the selected row, in the selected look over it.
#include "platform/gdi.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "screens/picker/recipient_picker_dialog.h"
#include "ui/table_cells.h"

namespace {

constexpr int kNameRoom = 54;

HFONT createRowFont() {
    LOGFONTW font{};
    font.lfHeight = 17;
    font.lfWeight = FW_SEMIBOLD;
    font.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
    lstrcpynW(font.lfFaceName, u"Arial", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

DWORD systemColour(int index) {
    return GetSysColor(index | SYS_COLOR_INDEX_FLAG);
}

int iconFor(PickMode mode, int sourceTag) {
    if (mode == PickMode::Individual && sourceTag == 0) {
        return IDI_CONTACT;
    }
    if (mode == PickMode::Individual && sourceTag == 1) {
        return IDI_SIM;
    }
    return IDI_GROUP;
}

// One request's drawing: what it reads of the candidate, and one pass per look.
class RowDrawing {
  public:
    RowDrawing(const RecipientPickerDialog& picker, const DRAWITEMSTRUCT& item)
        : picker_(picker), item_(item) {
        const RECT& r = item.rcItem;
        textRect_ = {r.left + 22, r.top + 1, r.left + 148, r.bottom};
        boxRect_ = {r.left + 150, r.top + 1, r.left + 168, r.bottom - 1};
        HWND candidates = picker.candidateList.window;
        WCHAR index[10];
        readCell(candidates, static_cast<int>(item.itemID), 2, index, 9);
        candidate_ = cellNumber(index);
        readCell(candidates, candidate_, 0, name_, kNameRoom);
        LVITEMW source{};
        source.mask = LVIF_IMAGE;
        source.iItem = candidate_;
        SendMessageW(candidates, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&source));
        icon_ =
            LoadIconW(picker.instanceHandle, MAKEINTRESOURCEW(iconFor(picker.mode, source.iImage)));
        checked_ = checkStateOf(static_cast<UINT>(SendMessageW(candidates, LVM_GETITEMSTATE,
                                                               static_cast<WPARAM>(candidate_),
                                                               LVIS_STATEIMAGEMASK))) == 2;
    }
    ~RowDrawing() {
        if (icon_) {
            DestroyIcon(icon_);
        }
    }
    RowDrawing(const RowDrawing&) = delete;
    RowDrawing& operator=(const RowDrawing&) = delete;

    void pass(int background, int text) {
        HDC dc = item_.hDC;
        SetBkColor(dc, systemColour(background));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item_.rcItem, nullptr, 0, nullptr);
        DrawIconEx(dc, item_.rcItem.left + 2, item_.rcItem.top + 2, icon_, 0, 0, 0, nullptr,
                   DI_NORMAL);
        SetTextColor(dc, systemColour(text));
        RECT name = textRect_;
        DrawTextW(dc, name_, -1, &name, DT_SINGLELINE);
        RECT box = boxRect_;
        DrawFrameControl(dc, &box, DFC_BUTTON, checked_ ? DFCS_CHECKED : DFCS_BUTTONCHECK);
    }

  private:
    const RecipientPickerDialog& picker_;
    const DRAWITEMSTRUCT& item_;
    RECT textRect_{}, boxRect_{};
    int candidate_ = 0;
    WCHAR name_[kNameRoom + 1] = {};
    HICON icon_ = nullptr;
    bool checked_ = false;
};

}  // namespace

LRESULT RecipientPickerDialog::drawRow(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) {
        return 0;
    }
    if (item.CtlType != ODT_LISTVIEW || item.hwndItem != matchList.window) {
        return 1;
    }
    HFONT font = createRowFont();
    HGDIOBJ previousFont = SelectObject(item.hDC, font);
    {
        RowDrawing row(*this, item);
        SetBkMode(item.hDC, TRANSPARENT);
        const bool selected = item.itemState & ODS_SELECTED;
        if ((item.itemAction & ODA_DRAWENTIRE) || (!selected && (item.itemAction & ODA_SELECT))) {
            row.pass(COLOR_WINDOW, COLOR_STATICTEXT);
        }
        if (selected && (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
            row.pass(COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT);
        }
    }
    SelectObject(item.hDC, previousFont);
    DeleteObject(font);
    return 1;
}
