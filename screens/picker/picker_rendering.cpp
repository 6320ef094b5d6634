// The picker's rows: the source icon, the candidate's name with the characters that matched
// the search in inverse colours, and its check box; or, when nothing matched, one centred
// line. Drawn in the normal look and then, for the selected row, in the selected look over it.
#include <algorithm>

#include "platform/gdi.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "screens/picker/keypad_search.h"
#include "screens/picker/recipient_picker_dialog.h"
#include "ui/table_cells.h"

namespace {

constexpr int kNameRoom = 54;
// The inverse colours of the matched characters on a row that is not selected; a selected
// row swaps them.
constexpr COLORREF kMatchBackground = 0xC04000;
constexpr COLORREF kMatchText = 0xF0F0F0;
constexpr WCHAR kNoMatchFormatText[] = u"No matches: ";  // "No matches: %s"
constexpr int kNoMatchRoom = 32;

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
        highlighted_ = picker.searchActive == 1 && picker.noMatch == 0;
        if (highlighted_) {
            prepareHighlight(static_cast<int>(item.itemID));
        } else if (picker.noMatch == 1) {
            lstrcpynW(noMatchText_, kNoMatchFormatText, kNoMatchRoom + 1);
            const int used = lstrlenW(noMatchText_);
            lstrcpynW(noMatchText_ + used, picker.searchText, kNoMatchRoom + 1 - used);
            textRect_.left -= 20;
            textRect_.right += 20;
        }
    }
    ~RowDrawing() {
        if (icon_) {
            DestroyIcon(icon_);
        }
    }
    RowDrawing(const RowDrawing&) = delete;
    RowDrawing& operator=(const RowDrawing&) = delete;

    void pass(int background, int text, COLORREF matchBackground, COLORREF matchText) {
        HDC dc = item_.hDC;
        const bool noMatch = picker_.noMatch == 1;
        SetBkColor(dc, systemColour(background));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item_.rcItem, nullptr, 0, nullptr);
        if (!noMatch) {
            DrawIconEx(dc, item_.rcItem.left + 2, item_.rcItem.top + 2, icon_, 0, 0, 0, nullptr,
                       DI_NORMAL);
        }
        SetTextColor(dc, systemColour(text));
        RECT line = textRect_;
        if (noMatch) {
            DrawTextW(dc, noMatchText_, -1, &line, DT_SINGLELINE | DT_CENTER);
        } else {
            DrawTextW(dc, name_, -1, &line, DT_SINGLELINE);
        }
        if (highlighted_) {
            // Measured in the same font from the same left edge, the match text lands on the
            // matched characters of the name drawn whole above.
            SetBkColor(dc, matchBackground);
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &highlightRect_, nullptr, 0, nullptr);
            SetTextColor(dc, matchText);
            RECT highlight = highlightRect_;
            DrawTextW(dc, matchText_, -1, &highlight, DT_SINGLELINE);
        }
        if (!noMatch) {
            RECT box = boxRect_;
            DrawFrameControl(dc, &box, DFC_BUTTON, checked_ ? DFCS_CHECKED : DFCS_BUTTONCHECK);
        }
    }

  private:
    // From the working cells of the view row: the match text, and its position p in the
    // name. The highlight starts after the first p - 1 characters (at the name's left edge
    // for a match at the start or no match) and is as wide as the match text, but is cut
    // where the name is: it never reaches the check box, and a match past the name's right
    // edge shows no highlight, as it shows no letters.
    void prepareHighlight(int viewRow) {
        HWND candidates = picker_.candidateList.window;
        WCHAR position[10];
        readCell(candidates, viewRow, 3, matchText_, kSearchLength);
        readCell(candidates, viewRow, 4, position, 9);
        const int p = cellNumber(position);
        SIZE before{0, 0}, match{0, 0};
        if (p >= 2 && p <= kNameRoom) {
            const int count = std::min(p - 1, lstrlenW(name_));
            GetTextExtentExPointW(item_.hDC, name_, count, 0, nullptr, nullptr, &before);
        }
        GetTextExtentExPointW(item_.hDC, matchText_, lstrlenW(matchText_), 0, nullptr, nullptr,
                              &match);
        const RECT& r = item_.rcItem;
        const LONG edge = textRect_.right;
        const LONG left = std::min(r.left + 22 + before.cx, edge);
        highlightRect_ = {left, r.top + 1, std::min(left + match.cx, edge), r.bottom};
    }

    const RecipientPickerDialog& picker_;
    const DRAWITEMSTRUCT& item_;
    RECT textRect_{}, boxRect_{}, highlightRect_{};
    int candidate_ = 0;
    WCHAR name_[kNameRoom + 1] = {};
    HICON icon_ = nullptr;
    bool checked_ = false;
    bool highlighted_ = false;
    WCHAR matchText_[kSearchLength + 1] = {};
    WCHAR noMatchText_[kNoMatchRoom + 1] = {};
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
            row.pass(COLOR_WINDOW, COLOR_STATICTEXT, kMatchBackground, kMatchText);
        }
        if (selected && (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
            row.pass(COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, kMatchText, kMatchBackground);
        }
    }
    SelectObject(item.hDC, previousFont);
    DeleteObject(font);
    return 1;
}
