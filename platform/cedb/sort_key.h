// The key that case-insensitive sort orders compare: bytes whose plain order is the order of
// names without case, accented letters beside their base letter ("Émile" beside "Emil", not
// after "Zoe"), ties broken by the lower-cased text. Stored with every string value, so that
// sorting needs no collation callback.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform::cedb {

std::vector<BYTE> sortKeyOf(std::u16string_view text);

}  // namespace platform::cedb
