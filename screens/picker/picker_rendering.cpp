// The picker's rows: the source icon, the candidate's name with the characters that matched
// the search in inverse colours, and its check box; or, when nothing matched, one centred
// line. Drawn in the normal look and then, for the selected row, in the selected look over it.
#include <algorithm>

#include "platform/gdi.h"
#include "platform/wide_string.h"
#include "resources/resource_ids.h"
#include "screens/picker/keypad_search.h"
#include "screens/picker/recipient_picker_dialog.h"

namespace {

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

int iconFor(CandidateKind kind) {
    switch (kind) {
        case CandidateKind::Contact:
            return IDI_CONTACT;
        case CandidateKind::SimEntry:
            return IDI_SIM;
        default:
            return IDI_GROUP;
    }
}

// One request's drawing: what it reads of the candidate, and one pass per look.
class RowDrawing {
  public:
    RowDrawing(const RecipientPickerDialog& picker, const DRAWITEMSTRUCT& item)
        : picker_(picker), item_(item) {
        const RECT& r = item.rcItem;
        textRect_ = {r.left + 22, r.top + 1, r.left + 148, r.bottom};
        boxRect_ = {r.left + 150, r.top + 1, r.left + 168, r.bottom - 1};
        const PickerModel& model = picker.model;
        const int viewRow = static_cast<int>(item.itemID);
        const int candidate = model.viewRow(viewRow).candidate;
        name_ = model.shownName(candidate);
        icon_ = LoadIconW(picker.instanceHandle,
                          MAKEINTRESOURCEW(iconFor(model.candidate(candidate).kind)));
        checked_ = model.checked(candidate);
        noMatch_ = model.state() == PickerState::NoMatch;
        highlighted_ =
            model.state() == PickerState::Filtered || model.state() == PickerState::CheckedOnly;
        if (highlighted_) {
            prepareHighlight(viewRow);
        } else if (noMatch_) {
            lstrcpynW(noMatchText_, kNoMatchFormatText, kNoMatchRoom + 1);
            const int used = lstrlenW(noMatchText_);
            lstrcpynW(noMatchText_ + used, model.searchText().c_str(), kNoMatchRoom + 1 - used);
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
        const bool noMatch = noMatch_;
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
            DrawTextW(dc, name_.data(), static_cast<int>(name_.size()), &line, DT_SINGLELINE);
        }
        if (highlighted_) {
            // Measured in the same font from the same left edge, the match text lands on the
            // matched characters of the name drawn whole above.
            SetBkColor(dc, matchBackground);
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &highlightRect_, nullptr, 0, nullptr);
            SetTextColor(dc, matchText);
            RECT highlight = highlightRect_;
            DrawTextW(dc, matchText_.data(), static_cast<int>(matchText_.size()), &highlight,
                      DT_SINGLELINE);
        }
        if (!noMatch) {
            RECT box = boxRect_;
            DrawFrameControl(dc, &box, DFC_BUTTON, checked_ ? DFCS_CHECKED : DFCS_BUTTONCHECK);
        }
    }

  private:
    // From the view row: the match text, and its position p in the name. The highlight
    // starts after the first p - 1 characters (at the name's left edge for a match at the
    // start or no match) and is as wide as the match text, but is cut where the name is: it
    // never reaches the check box, and a match past the name's right edge shows no
    // highlight, as it shows no letters.
    void prepareHighlight(int viewRow) {
        matchText_ = picker_.model.matchText(viewRow);
        const int p = picker_.model.viewRow(viewRow).match.position;
        SIZE before{0, 0}, match{0, 0};
        if (p >= 2) {
            const int count = std::min(p - 1, static_cast<int>(name_.size()));
            GetTextExtentExPointW(item_.hDC, name_.data(), count, 0, nullptr, nullptr, &before);
        }
        GetTextExtentExPointW(item_.hDC, matchText_.data(), static_cast<int>(matchText_.size()), 0,
                              nullptr, nullptr, &match);
        const RECT& r = item_.rcItem;
        const LONG edge = textRect_.right;
        const LONG left = std::min(r.left + 22 + before.cx, edge);
        highlightRect_ = {left, r.top + 1, std::min(left + match.cx, edge), r.bottom};
    }

    const RecipientPickerDialog& picker_;
    const DRAWITEMSTRUCT& item_;
    RECT textRect_{}, boxRect_{}, highlightRect_{};
    std::u16string_view name_;
    HICON icon_ = nullptr;
    bool checked_ = false;
    bool noMatch_ = false;
    bool highlighted_ = false;
    std::u16string_view matchText_;
    WCHAR noMatchText_[kNoMatchRoom + 1] = {};
};

}  // namespace

LRESULT RecipientPickerDialog::drawRow(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) {
        return 0;
    }
    if (item.CtlType != ODT_LISTVIEW || item.hwndItem != matchList.window ||
        static_cast<int>(item.itemID) >= model.candidateCount()) {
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
