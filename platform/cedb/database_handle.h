// An open database: its volume, the record order it was opened in, and the cursor.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "cedb/volume.h"
#include "kernel/kernel_objects.h"

namespace platform::cedb {

class DatabaseHandle final : public kernel::KernelObject {
  public:
    DatabaseHandle(std::shared_ptr<Volume> volume, std::int64_t database,
                   std::vector<std::int64_t> order, bool autoIncrement)
        : volume(std::move(volume)),
          database(database),
          order(std::move(order)),
          autoIncrement(autoIncrement),
          openedAt(this->volume->generation()) {}

    std::shared_ptr<Volume> volume;
    std::int64_t database;
    std::vector<std::int64_t> order;  // record rows, fixed when the database was opened
    size_t cursor = 0;
    bool autoIncrement;
    // Every record's properties, read in one pass at the first read. Used while nothing was
    // written to the volume since the database was opened; after a write, records are read
    // one by one so that changes show.
    std::uint64_t openedAt;
    std::optional<Volume::RecordProperties> snapshot;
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
