/*
 * Draws a list-view row by filling its rectangle and letting the painter add the contents, with
 * the row's state and the requested action choosing the colours.
 */
#include "ui/owner_draw.h"

namespace {

void drawLook(const DRAWITEMSTRUCT& item, RowPainter& painter, int background, int text) {
    SetBkColor(item.hDC, GetSysColor(background));
    // With no text to draw, ETO_OPAQUE just fills the rectangle with the background colour set
    // above.
    ExtTextOutW(item.hDC, 0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);
    painter.drawRowContents(item, GetSysColor(text));
}

}  // namespace

LRESULT drawOwnerDrawnRow(const DRAWITEMSTRUCT& item, RowPainter& painter) {
    if (item.itemID == static_cast<UINT>(-1)) {
        return 0;
    }
    if (item.CtlType != ODT_LISTVIEW) {
        return 1;
    }
    painter.beginRow(item);
    SetBkMode(item.hDC, TRANSPARENT);
    bool selected = item.itemState & ODS_SELECTED;
    // A selected row with ODA_DRAWENTIRE passes both tests and is painted twice; with ODA_SELECT
    // alone it gets only the highlight.
    if ((item.itemAction & ODA_DRAWENTIRE) || (!selected && (item.itemAction & ODA_SELECT))) {
        drawLook(item, painter, COLOR_WINDOW, COLOR_STATICTEXT);
    }
    if (selected && (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        drawLook(item, painter, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT);
    }
    painter.endRow(item);
    return 1;
}
