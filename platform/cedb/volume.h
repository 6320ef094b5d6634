// One volume file: an SQLite database with the volume schema. Databases, their sort orders,
// records and properties are tables; nothing the callers give becomes SQL text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cedb/record_arena.h"
#include "platform/cedb.h"

namespace platform::cedb {

// A property as stored: its identifier and a value of the type the identifier names.
struct StoredProperty {
    CEPROPID id = 0;
    std::int64_t integer = 0;  // I2, UI2, I4, UI4, BOOL, FILETIME (as 64 bits)
    double real = 0;           // R8
    std::u16string text;       // LPWSTR
    std::vector<BYTE> bytes;   // BLOB
};

struct DatabaseInfo {
    std::int64_t row = 0;
    std::u16string name;
    DWORD type = 0;
    std::vector<SORTORDERSPEC> sortOrders;
};

class Volume {
  public:
    // Opens the volume file at `hostPath`, which must be a volume already or, with `create`,
    // a file just made empty for one; nothing with the last error set (and a line in the
    // device log) when the file is not a volume or cannot be opened.
    static std::shared_ptr<Volume> open(const std::string& hostPath, bool create);
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    const std::string& path() const { return path_; }

    std::optional<DatabaseInfo> findDatabase(std::u16string_view name);
    std::optional<DatabaseInfo> databaseByRow(std::int64_t row);
    std::optional<std::int64_t> createDatabase(const DatabaseInfo& info);
    bool deleteDatabase(std::int64_t row);

    // Rows of a database's records, in the order they were written.
    std::optional<std::vector<std::int64_t>> recordsOf(std::int64_t database);
    // Rows of the records of every database that have the sort property, in the order of the
    // sort spec (ties in the order records were written).
    std::optional<std::vector<std::int64_t>> rowsInOrder(const SORTORDERSPEC& order);
    // The properties of the records `rows` (ascending), one record each, in one pass.
    std::optional<RecordArena> readRecords(const std::vector<std::int64_t>& rows);
    // Properties of a record in their stored order; nothing when the record is gone.
    std::optional<RecordArena> readRecord(std::int64_t database, std::int64_t record);
    // Changes whenever this process writes to the volume.
    std::uint64_t generation() const { return generation_; }
    // Writes properties (new record when `record` is 0); returns the record's row.
    std::optional<std::int64_t> writeRecord(std::int64_t database, std::int64_t record,
                                            const std::vector<StoredProperty>& values,
                                            const std::vector<CEPROPID>& deletions);
    bool deleteRecord(std::int64_t database, std::int64_t record);

    bool flush();
    // All or nothing for a series of writes (the device tools' imports).
    bool begin();
    bool commit();
    void rollback();

  private:
    explicit Volume(std::string path) : path_(std::move(path)) {}
    bool check();
    bool createSchema();
    sqlite3_stmt* statement(const char* sql);
    // The first column of every row `sql` gives for its one parameter.
    std::optional<std::vector<std::int64_t>> rowsOf(const char* sql, std::int64_t parameter);
    bool fail(const char* what);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::uint64_t generation_ = 0;
    std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
};

}  // namespace platform::cedb
