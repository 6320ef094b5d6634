// The recipient rows: the name in Arial 16 semibold, one line; the number is never drawn.
#include "platform/wide_string.h"
#include "screens/editor/recipient_rows.h"
#include "screens/editor/schedule_editor_dialog.h"
#include "ui/owner_draw.h"
#include "ui/table_cells.h"

namespace {

HFONT createRowFont() {
    LOGFONTW font{};
    font.lfHeight = 16;
    font.lfWidth = 0;
    font.lfWeight = FW_SEMIBOLD;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    lstrcpynW(font.lfFaceName, u"Arial", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

// Made for one draw request and deleted after it; the list's context gets its own font back
// before the row's is deleted, so it never holds a deleted one.
class RecipientRowPainter final : public RowPainter {
  public:
    void beginRow(const DRAWITEMSTRUCT& item) override {
        font_ = createRowFont();
        previousFont_ = SelectObject(item.hDC, font_);
        readCell(item.hwndItem, static_cast<int>(item.itemID),
                 static_cast<int>(RecipientColumn::Name), name_, kEditorNameRoom);
    }
    void drawRowContents(const DRAWITEMSTRUCT& item, COLORREF textColour) override {
        const RECT& r = item.rcItem;
        RECT text{r.left + 2, r.top + 1, r.left + 148, r.bottom};
        SetTextColor(item.hDC, textColour);
        SelectObject(item.hDC, font_);
        DrawTextW(item.hDC, name_, -1, &text, DT_SINGLELINE);
    }
    void endRow(const DRAWITEMSTRUCT& item) override {
        if ((item.itemState & ODS_SELECTED) && GetFocus() == item.hwndItem) {
            const RECT& r = item.rcItem;
            RECT focus{r.left, r.top + 1, r.right - 1, r.bottom};
            DrawFocusRect(item.hDC, &focus);
        }
        SelectObject(item.hDC, previousFont_);
        DeleteObject(font_);
    }

  private:
    HFONT font_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    WCHAR name_[kEditorNameRoom + 1] = {};
};

}  // namespace

// A request that only changes the focus draws the row whole: the focus rectangle is drawn
// by inverting, and one left from before would stay after the focus has gone.
LRESULT ScheduleEditorDialog::onDrawItem(const DRAWITEMSTRUCT& item) {
    RecipientRowPainter painter;
    if (item.itemAction == ODA_FOCUS) {
        DRAWITEMSTRUCT whole = item;
        whole.itemAction = ODA_DRAWENTIRE;
        return drawOwnerDrawnRow(whole, painter);
    }
    return drawOwnerDrawnRow(item, painter);
}
