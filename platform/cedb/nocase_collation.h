// The collation of case-insensitive sort orders: UTF-16 compared after Unicode lower-casing.
#pragma once

#include <sqlite3.h>

namespace platform::cedb {

constexpr char kNoCaseCollation[] = "cedb_nocase";

bool registerNoCaseCollation(sqlite3* db);

}  // namespace platform::cedb
