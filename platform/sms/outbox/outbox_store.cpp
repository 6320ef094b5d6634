#include "sms/outbox/outbox_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

#include "files/device_location.h"
#include "platform/kernel.h"

namespace platform::sms {
namespace {

// A message's parts are rows of their own, so an outbox written before parts were kept reads
// as it was (its messages without parts).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS messages ("
    " sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
    " device_time TEXT NOT NULL, number TEXT NOT NULL, text TEXT NOT NULL,"
    " encoding TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS parts ("
    " message INTEGER NOT NULL, position INTEGER NOT NULL, text TEXT NOT NULL,"
    " PRIMARY KEY (message, position))";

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

// One value of an insert: a text, or a number where there is no text.
struct Value {
    const std::string* text = nullptr;
    long long number = 0;
};

// Runs one insert with `values` bound in order, unless an earlier step failed.
int insert(sqlite3* db, int code, const char* sql, std::initializer_list<Value> values) {
    sqlite3_stmt* raw = nullptr;
    if (code == SQLITE_OK) {
        code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    }
    Statement statement(raw);
    int at = 1;
    for (const Value& value : values) {
        if (code == SQLITE_OK) {
            code = value.text
                       ? sqlite3_bind_text(statement.get(), at, value.text->data(),
                                           static_cast<int>(value.text->size()), SQLITE_TRANSIENT)
                       : sqlite3_bind_int64(statement.get(), at, value.number);
        }
        ++at;
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement.get());
        code = code == SQLITE_DONE ? SQLITE_OK : code;
    }
    return code;
}

// Whether the outbox has the table `name`; false with `code` set when it cannot be asked.
bool hasTable(sqlite3* db, const char* name, int* code) {
    sqlite3_stmt* raw = nullptr;
    *code = sqlite3_prepare_v2(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &raw,
        nullptr);
    Statement tables(raw);
    if (*code == SQLITE_OK) {
        *code = sqlite3_bind_text(tables.get(), 1, name, -1, SQLITE_STATIC);
    }
    *code = *code == SQLITE_OK ? sqlite3_step(tables.get()) : *code;
    if (*code != SQLITE_ROW) {
        return false;
    }
    *code = SQLITE_OK;
    return sqlite3_column_int(tables.get(), 0) > 0;
}

// Runs the query `sql` and hands each row to `take`: SQLITE_OK, or the error that ended it.
template <class Take>
int forEachRow(sqlite3* db, const char* sql, Take take) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    while (code == SQLITE_OK && (code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        take(statement.get());
        code = SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::string columnText(sqlite3_stmt* statement, int i) {
    const unsigned char* text = sqlite3_column_text(statement, i);
    return std::string(text ? reinterpret_cast<const char*>(text) : "",
                       static_cast<size_t>(sqlite3_column_bytes(statement, i)));
}

}  // namespace

std::string outboxPath(const std::string& deviceRoot) {
    return deviceRoot + "/sms/outbox.db";
}

bool appendToOutbox(const std::string& deviceRoot, const OutboxEntry& entry, std::string* error,
                    long long* sequence) {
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
    // The tables, the message and its parts in one transaction: a disk that fills up leaves
    // the outbox as it was, never a database without its table or a message without parts.
    int result = step(db.get(), SQLITE_OK, "PRAGMA synchronous = FULL");
    result = step(db.get(), result, "BEGIN IMMEDIATE");
    result = step(db.get(), result, kSchema);
    result =
        insert(db.get(), result,
               "INSERT INTO messages (device_time, number, text, encoding) VALUES (?, ?, ?, ?)",
               {{&entry.deviceTime}, {&entry.number}, {&entry.text}, {&entry.encoding}});
    long long message = sqlite3_last_insert_rowid(db.get());
    for (size_t i = 0; i < entry.parts.size(); ++i) {
        result =
            insert(db.get(), result, "INSERT INTO parts (message, position, text) VALUES (?, ?, ?)",
                   {{nullptr, message}, {nullptr, static_cast<long long>(i)}, {&entry.parts[i]}});
    }
    result = step(db.get(), result, "COMMIT");
    if (result == SQLITE_OK) {
        if (sequence) {
            *sequence = message;
        }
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
    // For writing where it can be: a write that a killed program left unfinished (its hot
    // journal) is rolled back before the reading, which a read-only reader cannot do. The
    // reading itself writes nothing.
    Database db = open(location->resolvedHostPath(), SQLITE_OPEN_READWRITE, error);
    if (!db) {
        return false;
    }
    // An outbox whose first write never finished (an older program's) has no table: empty.
    int code = SQLITE_OK;
    bool messages = hasTable(db.get(), "messages", &code);
    bool parts = messages && hasTable(db.get(), "parts", &code);
    if (code != SQLITE_OK) {
        *error = describe(db.get(), code);
        return false;
    }
    if (!messages) {
        return true;
    }
    std::map<long long, size_t> bySequence;
    code = forEachRow(
        db.get(),
        "SELECT sequence, device_time, number, text, encoding FROM messages ORDER BY sequence",
        [&](sqlite3_stmt* row) {
            bySequence[sqlite3_column_int64(row, 0)] = entries->size();
            entries->push_back({sqlite3_column_int64(row, 0),
                                columnText(row, 1),
                                columnText(row, 2),
                                columnText(row, 3),
                                columnText(row, 4),
                                {}});
        });
    if (code == SQLITE_OK && parts) {
        code = forEachRow(db.get(), "SELECT message, text FROM parts ORDER BY message, position",
                          [&](sqlite3_stmt* row) {
                              auto found = bySequence.find(sqlite3_column_int64(row, 0));
                              if (found != bySequence.end()) {
                                  (*entries)[found->second].parts.push_back(columnText(row, 1));
                              }
                          });
    }
    if (code != SQLITE_OK) {
        entries->clear();
        *error = describe(db.get(), code);
        return false;
    }
    return true;
}

}  // namespace platform::sms
