/*
 * Keeps drawn items by row index, clipped to the rectangle the row was begun with. Between
 * beginRow and endRow an item goes to the open row, otherwise to the one holding the item's
 * centre. Inserting or deleting a row renumbers the keys, so items follow their rows.
 */
#include "controls/listview/drawn_rows.h"

#include <algorithm>
#include <iterator>

#include "gdi/screen.h"

namespace platform::controls {
namespace {

bool within(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

void DrawnRows::beginRow(int row, const RECT& rect, bool entire) {
    Row& r = rows_[row];
    r.rect = rect;
    if (entire) {
        r.items.clear();
    }
    drawing_ = row;
}

void DrawnRows::endRow() {
    drawing_ = -1;
}

DrawnRows::Row* DrawnRows::rowFor(const RECT& rect) {
    if (drawing_ >= 0) {
        return &rows_[drawing_];
    }
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    for (auto& [index, row] : rows_) {
        // Right and bottom are exclusive: with rows at 0-20 and 20-40, a centre at y 20 belongs to
        // the second.
        if (centre.x >= row.rect.left && centre.x < row.rect.right && centre.y >= row.rect.top &&
            centre.y < row.rect.bottom) {
            return &row;
        }
    }
    return nullptr;
}

void DrawnRows::drawn(const gdi::DrawnItem& item) {
    Row* row = rowFor(item.rect);
    if (!row) {
        return;
    }
    gdi::DrawnItem kept = item;
    // Clipped so that a fill of just the row can cover an item that ran past its edges.
    kept.rect = gdi::intersect(item.rect, row->rect);
    if (gdi::isEmpty(kept.rect)) {
        return;  // drawn outside the row
    }
    if (kept.kind == gdi::DrawnItem::Kind::CheckBox) {
        // This erases items but no map entries, so `row` stays valid.
        covered(kept.rect);  // a box is opaque: one drawn again replaces the one under it
    }
    if (row->items.size() == kMaxItems) {
        row->items.erase(row->items.begin());
    }
    row->items.push_back(std::move(kept));
}

void DrawnRows::covered(const RECT& rect) {
    for (auto& [index, row] : rows_) {
        std::erase_if(row.items, [&](const gdi::DrawnItem& i) { return within(i.rect, rect); });
    }
}

void DrawnRows::inserted(int row) {
    // Map keys can't change in place, so the rows move to a new map. Inserting at 2 turns 1, 2, 3
    // into 1, 3, 4; row 2 has no entry until it is drawn.
    std::map<int, Row> moved;
    for (auto& [index, r] : rows_) {
        moved.emplace(index >= row ? index + 1 : index, std::move(r));
    }
    rows_.swap(moved);
}

void DrawnRows::deleted(int row) {
    std::map<int, Row> moved;
    for (auto& [index, r] : rows_) {
        if (index != row) {
            moved.emplace(index > row ? index - 1 : index, std::move(r));
        }
    }
    rows_.swap(moved);
}

void DrawnRows::clear() {
    rows_.clear();
}

void DrawnRows::keepOnly(int first, int end) {
    std::erase_if(rows_,
                  [&](const auto& entry) { return entry.first < first || entry.first >= end; });
}

const std::vector<gdi::DrawnItem>* DrawnRows::itemsOf(int row) const {
    auto it = rows_.find(row);
    // A row drawn without items gives an empty vector, not null.
    return it == rows_.end() ? nullptr : &it->second.items;
}

}  // namespace platform::controls
