#include "cedb/record_order.h"

#include <algorithm>
#include <limits>

#include "platform/cedb.h"

namespace platform::cedb {
namespace {

constexpr std::uint32_t kNoPlace = std::numeric_limits<std::uint32_t>::max();

// Where a row is in `rows`. Rows are mostly dense (a database written at once, or two written
// side by side), so a table over their span finds each in one step; a database whose records
// lie far apart is searched instead, so that the table never outgrows the records.
class Places {
  public:
    explicit Places(const std::vector<std::int64_t>& rows) : rows_(rows) {
        if (rows.empty()) {
            return;
        }
        auto span = static_cast<std::uint64_t>(rows.back()) - first();
        // A damaged volume may list rows out of order: the table is built over ascending rows
        // only, so that no row lands outside it.
        if (span < 4 * rows.size() + 1024 && std::is_sorted(rows.begin(), rows.end())) {
            table_.assign(span + 1, kNoPlace);
            for (size_t place = 0; place < rows.size(); ++place) {
                table_[static_cast<std::uint64_t>(rows[place]) - first()] =
                    static_cast<std::uint32_t>(place);
            }
        }
    }

    std::uint32_t of(std::int64_t row) const {
        if (!table_.empty()) {
            std::uint64_t at = static_cast<std::uint64_t>(row) - first();
            return at < table_.size() ? table_[at] : kNoPlace;
        }
        auto at = std::lower_bound(rows_.begin(), rows_.end(), row);
        return at != rows_.end() && *at == row ? static_cast<std::uint32_t>(at - rows_.begin())
                                               : kNoPlace;
    }

  private:
    std::uint64_t first() const { return static_cast<std::uint64_t>(rows_[0]); }

    const std::vector<std::int64_t>& rows_;
    std::vector<std::uint32_t> table_;
};

}  // namespace

std::vector<std::uint32_t> placesInOrder(const std::vector<std::int64_t>& rows,
                                         const std::vector<std::int64_t>& sorted, DWORD flags) {
    Places places(rows);
    std::vector<std::uint32_t> known, unknown;
    known.reserve(std::min(rows.size(), sorted.size()));
    std::vector<bool> hasProperty(rows.size());
    for (std::int64_t row : sorted) {
        if (std::uint32_t place = places.of(row); place != kNoPlace) {
            known.push_back(place);
            hasProperty[place] = true;
        }
    }
    for (size_t place = 0; place < rows.size(); ++place) {
        if (!hasProperty[place]) {
            unknown.push_back(static_cast<std::uint32_t>(place));
        }
    }
    std::vector<std::uint32_t>& first = (flags & CEDB_SORT_UNKNOWNFIRST) ? unknown : known;
    std::vector<std::uint32_t>& second = (flags & CEDB_SORT_UNKNOWNFIRST) ? known : unknown;
    first.insert(first.end(), second.begin(), second.end());
    return std::move(first);
}

}  // namespace platform::cedb
