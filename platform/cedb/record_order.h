// The order a database is enumerated in, as places in its list of records.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform::cedb {

// `rows` are a database's records in the order they were written (ascending); `sorted` the
// records that have the sort property, in its order, those of other databases among them.
// Returns indices into `rows`: the sorted ones, and the records without the property in
// their written order after them, or before them with CEDB_SORT_UNKNOWNFIRST.
std::vector<std::uint32_t> placesInOrder(const std::vector<std::int64_t>& rows,
                                         const std::vector<std::int64_t>& sorted, DWORD flags);

}  // namespace platform::cedb
