// What the parent drew into each row of an owner-drawn list at its last paint, in drawing
// order, for the device tool's tree: the list itself never knows what its rows show. What is
// drawn while a row is being drawn belongs to that row; what is drawn later through a context
// of the list (a check box redrawn alone) to the row whose rectangle holds it. An opaque
// fill hides what lies wholly under it.
#pragma once

#include <map>
#include <vector>

#include "gdi/drawn_items.h"

namespace platform::controls {

class DrawnRows final : public gdi::DrawnItemSink {
  public:
    // A row's drawing begins; drawn entire, nothing it showed before is left.
    void beginRow(int row, const RECT& rect, bool entire);
    void endRow();
    void drawn(const gdi::DrawnItem& item) override;
    void covered(const RECT& rect) override;

    // The list's rows moved: one inserted at `row`, or the one at `row` deleted.
    void inserted(int row);
    void deleted(int row);
    void clear();
    // A paint drew the rows in [first, end); the others are out of view.
    void keepOnly(int first, int end);
    // What the row shows; nothing when it was not drawn in view.
    const std::vector<gdi::DrawnItem>* itemsOf(int row) const;

  private:
    // A row drawn over and over without a fill keeps only its latest items.
    static constexpr size_t kMaxItems = 64;
    struct Row {
        RECT rect{};
        std::vector<gdi::DrawnItem> items;
    };
    Row* rowFor(const RECT& rect);

    std::map<int, Row> rows_;
    int drawing_ = -1;
};

}  // namespace platform::controls
