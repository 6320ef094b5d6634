// The drawing rule the owner-drawn lists share: a row drawn entire, or deselected, gets the
// normal look; a selected row drawn entire or selected gets the selected look over it.
#pragma once

#include "platform/gdi.h"
#include "platform/user.h"

class RowPainter {
  public:
    // Before either look is drawn (the background mode is then set to transparent).
    virtual void beginRow(const DRAWITEMSTRUCT&) {}
    // Draws the row's contents after its rectangle was filled; `textColour` is the look's.
    virtual void drawRowContents(const DRAWITEMSTRUCT& item, COLORREF textColour) = 0;
    // After both looks, also for a request that only changes the focus.
    virtual void endRow(const DRAWITEMSTRUCT&) {}

  protected:
    ~RowPainter() = default;
};

// The WM_DRAWITEM result: 0 for item -1, 1 otherwise; draws only for list views.
LRESULT drawOwnerDrawnRow(const DRAWITEMSTRUCT& item, RowPainter& painter);
