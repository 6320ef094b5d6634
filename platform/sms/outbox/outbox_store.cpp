#include "sms/outbox/outbox_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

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
    int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (code != SQLITE_OK) {
        *error = describe(raw, code);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

}  // namespace

std::string outboxPath(const std::string& deviceRoot) {
    return deviceRoot + "/sms/outbox.db";
}

bool appendToOutbox(const std::string& deviceRoot, const OutboxEntry& entry, std::string* error) {
    std::string dir = deviceRoot + "/sms";
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = "cannot create " + dir;
        return false;
    }
    Database db = open(outboxPath(deviceRoot), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db) {
        return false;
    }
    int code = sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* raw = nullptr;
    if (code == SQLITE_OK) {
        code = sqlite3_prepare_v2(
            db.get(),
            "INSERT INTO messages (device_time, number, text, encoding) VALUES (?, ?, ?, ?)", -1,
            &raw, nullptr);
    }
    Statement insert(raw);
    if (code == SQLITE_OK) {
        const std::string* values[] = {&entry.deviceTime, &entry.number, &entry.text,
                                       &entry.encoding};
        for (int i = 0; i < 4 && code == SQLITE_OK; ++i) {
            code = sqlite3_bind_text(insert.get(), i + 1, values[i]->data(),
                                     static_cast<int>(values[i]->size()), SQLITE_TRANSIENT);
        }
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(insert.get());
        if (code == SQLITE_DONE) {
            return true;
        }
    }
    *error = describe(db.get(), code == SQLITE_OK ? SQLITE_ERROR : code);
    return false;
}

bool readOutbox(const std::string& deviceRoot, std::vector<OutboxEntry>* entries,
                std::string* error) {
    entries->clear();
    struct stat info {};
    if (::stat(outboxPath(deviceRoot).c_str(), &info) != 0) {
        return true;
    }
    Database db = open(outboxPath(deviceRoot), SQLITE_OPEN_READONLY, error);
    if (!db) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(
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
