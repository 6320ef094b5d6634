#include "sms/outbox/outbox_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "files/device_location.h"
#include "platform/kernel.h"

namespace platform::sms {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS messages ("
    " sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
    " device_time TEXT NOT NULL, number TEXT NOT NULL, text TEXT NOT NULL,"
    " encoding TEXT NOT NULL)";

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

std::string describe(sqlite3* db, int code) {
    if (code == SQLITE_FULL) {
        return "the disk is full";
    }
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

Database open(const std::string& path, int flags, std::string* error) {
    sqlite3* raw = nullptr;
    // NOFOLLOW: SQLite refuses the path when any component has become a link meanwhile.
    int code = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    Database db(raw);
    if (code != SQLITE_OK) {
        *error = describe(raw, code);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

// The outbox file beneath the device root (its folder made with `create`). Nothing when it
// cannot be had: `missing` tells a device without an outbox from one whose outbox is refused
// (a link, a FIFO) or unreachable, which `error` then names.
std::optional<DeviceLocation> locate(const std::string& deviceRoot, bool create, bool* missing,
                                     std::string* error) {
    DWORD code = ERROR_SUCCESS;
    auto location = DeviceLocation::find(deviceRoot, {"sms", "outbox.db"}, create, &code);
    struct stat info {};
    bool present = location && location->statFile(&info, &code);
    *missing = code == ERROR_FILE_NOT_FOUND;
    if (location && (*missing || (present && S_ISREG(info.st_mode)))) {
        return location;
    }
    *error = code == ERROR_ACCESS_DENIED || present
                 ? outboxPath(deviceRoot) + " is refused: not a regular file of the device"
                 : "cannot reach " + outboxPath(deviceRoot);
    return std::nullopt;
}

// Runs `sql` unless an earlier step failed.
int step(sqlite3* db, int code, const char* sql) {
    return code == SQLITE_OK ? sqlite3_exec(db, sql, nullptr, nullptr, nullptr) : code;
}

}  // namespace

std::string outboxPath(const std::string& deviceRoot) {
    return deviceRoot + "/sms/outbox.db";
}

bool appendToOutbox(const std::string& deviceRoot, const OutboxEntry& entry, std::string* error) {
    bool missing = false;
    auto location = locate(deviceRoot, true, &missing, error);
    if (!location) {
        return false;
    }
    // Made here owner-only like every file of the device; SQLite's journal takes its mode.
    DWORD code = ERROR_SUCCESS;
    int fd = location->openFile(O_RDWR | O_CREAT, 0600, &code);
    if (fd < 0) {
        *error = "cannot create " + outboxPath(deviceRoot);
        return false;
    }
    ::close(fd);
    location->keep();
    Database db = open(location->resolvedHostPath(), SQLITE_OPEN_READWRITE, error);
    if (!db) {
        return false;
    }
    // The table and the row in one transaction: a disk that fills up leaves the outbox as it
    // was, never a database without its table.
    int result = step(db.get(), SQLITE_OK, "PRAGMA synchronous = FULL");
    result = step(db.get(), result, "BEGIN IMMEDIATE");
    result = step(db.get(), result, kSchema);
    sqlite3_stmt* raw = nullptr;
    if (result == SQLITE_OK) {
        result = sqlite3_prepare_v2(
            db.get(),
            "INSERT INTO messages (device_time, number, text, encoding) VALUES (?, ?, ?, ?)", -1,
            &raw, nullptr);
    }
    Statement insert(raw);
    const std::string* values[] = {&entry.deviceTime, &entry.number, &entry.text, &entry.encoding};
    for (int i = 0; i < 4 && result == SQLITE_OK; ++i) {
        result = sqlite3_bind_text(insert.get(), i + 1, values[i]->data(),
                                   static_cast<int>(values[i]->size()), SQLITE_TRANSIENT);
    }
    if (result == SQLITE_OK) {
        result = sqlite3_step(insert.get());
        result = result == SQLITE_DONE ? SQLITE_OK : result;
    }
    insert.reset();
    result = step(db.get(), result, "COMMIT");
    if (result == SQLITE_OK) {
        return true;
    }
    *error = describe(db.get(), result);
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool readOutbox(const std::string& deviceRoot, std::vector<OutboxEntry>* entries,
                std::string* error) {
    entries->clear();
    bool missing = false;
    auto location = locate(deviceRoot, false, &missing, error);
    if (!location || missing) {
        return missing;  // no outbox yet is an empty one
    }
    Database db = open(location->resolvedHostPath(), SQLITE_OPEN_READONLY, error);
    if (!db) {
        return false;
    }
    // An outbox whose first write never finished (an older program's) has no table: empty.
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(
        db.get(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'messages'",
        -1, &raw, nullptr);
    Statement tables(raw);
    code = code == SQLITE_OK ? sqlite3_step(tables.get()) : code;
    if (code != SQLITE_ROW) {
        *error = describe(db.get(), code);
        return false;
    }
    if (sqlite3_column_int(tables.get(), 0) == 0) {
        return true;
    }
    raw = nullptr;
    code = sqlite3_prepare_v2(
        db.get(),
        "SELECT sequence, device_time, number, text, encoding FROM messages ORDER BY sequence", -1,
        &raw, nullptr);
    Statement select(raw);
    if (code != SQLITE_OK) {
        *error = describe(db.get(), code);
        return false;
    }
    auto column = [&](int i) {
        const unsigned char* text = sqlite3_column_text(select.get(), i);
        return std::string(text ? reinterpret_cast<const char*>(text) : "",
                           static_cast<size_t>(sqlite3_column_bytes(select.get(), i)));
    };
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        entries->push_back(
            {sqlite3_column_int64(select.get(), 0), column(1), column(2), column(3), column(4)});
    }
    if (code != SQLITE_DONE) {
        *error = describe(db.get(), code);
        return false;
    }
    return true;
}

}  // namespace platform::sms
