// An open database: its volume, the record order it was opened in, and the cursor.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "cedb/record_arena.h"
#include "cedb/volume.h"
#include "kernel/kernel_objects.h"

namespace platform::cedb {

class DatabaseHandle final : public kernel::KernelObject {
  public:
    DatabaseHandle(std::shared_ptr<Volume> volume, std::int64_t database,
                   std::vector<std::int64_t> rows, std::vector<std::uint32_t> order,
                   bool autoIncrement)
        : volume(std::move(volume)),
          database(database),
          rows(std::move(rows)),
          order(std::move(order)),
          autoIncrement(autoIncrement),
          openedAt(this->volume->generation()) {}

    std::shared_ptr<Volume> volume;
    std::int64_t database;
    // The database's records when it was opened, in the order written, and the order they
    // are read in (places in `rows`); both fixed when the database was opened.
    std::vector<std::int64_t> rows;
    std::vector<std::uint32_t> order;
    size_t cursor = 0;
    bool autoIncrement;
    // Every record of `rows`, read in one pass at the first read, at the same places. Used
    // while nothing was written to the volume since the database was opened; after a write,
    // records are read one by one so that changes show.
    std::uint64_t openedAt;
    std::optional<RecordArena> records;
    // The read in one pass failed (a damaged volume): it is not tried again for every record.
    bool onePassFailed = false;
};

// Object identifiers: records are their row, databases their row with bit 30 set.
constexpr CEOID kDatabaseOidBit = 0x40000000;
inline CEOID databaseOid(std::int64_t row) {
    return kDatabaseOidBit | static_cast<CEOID>(row);
}
inline std::int64_t databaseRow(CEOID oid) {
    return oid & ~kDatabaseOidBit;
}

}  // namespace platform::cedb
