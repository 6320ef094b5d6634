/*
 * Stores databases, their sort orders, records and properties in one SQLite file, through prepared
 * statements kept for the life of the connection. Opening either builds the schema or verifies it,
 * and a file that fails this step is not handed out. Changes run between begin and commit and are
 * undone by rollback when a step fails; record writes and deletions then raise the generation
 * counter. Enumeration is split up: one query gives a database's rows in written order, another
 * gives sorted rows across databases, and a single forward scan then reads the properties of the
 * chosen rows.
 */
#include "cedb/volume.h"

#include <cstring>

#include "cedb/sort_key.h"
#include "kernel/device_log.h"
#include "platform/kernel.h"

namespace platform::cedb {
namespace {

// createSchema writes both numbers into the file and check compares them, so changing either one
// makes existing volumes be refused.
constexpr int kApplicationId = 0x56414E54;  // "VANT"
constexpr int kSchemaVersion = 1;

// `value` has no declared type, so SQLite keeps integers, reals, text and blobs just as they are
// bound. Properties are clustered by (record, position), which lets readRecords scan them in
// record order without sorting. No foreign keys tie the tables together: whoever deletes a parent
// row must delete its dependents too.
const char* const kSchema = R"sql(
CREATE TABLE databases(row INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
                       type INTEGER NOT NULL);
CREATE TABLE sort_orders(database INTEGER NOT NULL, position INTEGER NOT NULL,
                         property INTEGER NOT NULL, flags INTEGER NOT NULL,
                         PRIMARY KEY(database, position));
CREATE TABLE records(row INTEGER PRIMARY KEY, database INTEGER NOT NULL);
CREATE INDEX records_of_database ON records(database, row);
CREATE TABLE properties(record INTEGER NOT NULL, position INTEGER NOT NULL,
                        id INTEGER NOT NULL, value, sortkey BLOB,
                        PRIMARY KEY(record, position)) WITHOUT ROWID;
CREATE INDEX properties_by_id ON properties(id, record);
CREATE INDEX properties_by_key ON properties(id, sortkey, record);
)sql";

// The records of every database that have the sort property, in its order: case-insensitive
// ascending orders, the common ones, walk an index without sorting. The records' databases
// are left to the caller, which knows its records: a join here would look up every record.
// The flags choose among fixed texts.
const char* sortedQuery(DWORD flags) {
    bool descending = flags & CEDB_SORT_DESCENDING;
    bool nocase = flags & CEDB_SORT_CASEINSENSITIVE;
    static const char* const kQueries[4] = {
#define VANTRELO_SORTED(column, direction) \
    "SELECT record FROM properties WHERE id = ?1 ORDER BY " column " " direction ", record"
        VANTRELO_SORTED("value", "ASC"),
        VANTRELO_SORTED("value", "DESC"),
        VANTRELO_SORTED("sortkey", "ASC"),
        VANTRELO_SORTED("sortkey", "DESC"),
#undef VANTRELO_SORTED
    };
    // Case-insensitive adds 2 and descending adds 1, so both together pick entry 3, "sortkey
    // DESC". The order of the table must match this sum. `record` stays ascending in all four,
    // which leaves ties in written order even when the values descend.
    return kQueries[(nocase ? 2 : 0) + (descending ? 1 : 0)];
}

// Reading many records scans the properties in record order and passes over those of other
// databases' records in between; when more than this many rows lie between two wanted
// records, seeking to the next one is cheaper.
constexpr std::uint64_t kLongestStepOver = 64;

// The sort key column of a value: set for strings only.
void bindSortKey(sqlite3_stmt* s, int index, const StoredProperty& p) {
    if (TypeFromPropID(p.id) != CEVT_LPWSTR) {
        sqlite3_bind_null(s, index);
        return;
    }
    std::vector<BYTE> key = sortKeyOf(p.text);
    // SQLITE_TRANSIENT makes SQLite take its own copy; `key` is gone before the statement is
    // stepped.
    sqlite3_bind_blob(s, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// The low part of the property id names the type, and that alone decides which field of `p` is
// read; the other fields are ignored.
void bindValue(sqlite3_stmt* s, int index, const StoredProperty& p) {
    switch (TypeFromPropID(p.id)) {
        case CEVT_LPWSTR:
            // The length is in bytes, not code units: five characters of the basic plane are
            // passed as 10.
            sqlite3_bind_text16(s, index, p.text.data(), static_cast<int>(p.text.size() * 2),
                                SQLITE_TRANSIENT);
            break;
        case CEVT_BLOB:
            sqlite3_bind_blob(s, index, p.bytes.data(), static_cast<int>(p.bytes.size()),
                              SQLITE_TRANSIENT);
            break;
        case CEVT_R8:
            sqlite3_bind_double(s, index, p.real);
            break;
        default:
            sqlite3_bind_int64(s, index, p.integer);
            break;
    }
}

// Puts a cached statement back into a reusable state on every way out of a scope. A statement left
// standing on a row would keep its read open and reject new bindings the next time it is used.
class Reset {
  public:
    explicit Reset(sqlite3_stmt* s) : s_(s) {}
    ~Reset() {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }

  private:
    sqlite3_stmt* s_;
};

}  // namespace

std::shared_ptr<Volume> Volume::open(const std::string& hostPath, bool create) {
    // The object exists before the connection does because SQLite usually hands out a handle even
    // when opening fails; the destructor then closes it on every early return.
    std::shared_ptr<Volume> volume(new Volume(hostPath));
    // NOFOLLOW: SQLite refuses the path when any component has become a link meanwhile.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    // SQLITE_OPEN_CREATE is absent, so a missing file is an error even with `create`. NOMUTEX
    // leaves out the connection's lock: two threads must not use one Volume at the same time.
    if (sqlite3_open_v2(hostPath.c_str(), &volume->db_, flags, nullptr) != SQLITE_OK) {
        deviceLog("cannot open " + hostPath + ": " + sqlite3_errmsg(volume->db_));
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // When another connection holds the file's lock, a call retries for up to 5000 ms before it
    // reports busy.
    sqlite3_busy_timeout(volume->db_, 5000);
    sqlite3_exec(volume->db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // From here on error codes carry detail above the low byte, which is why fail masks them.
    sqlite3_extended_result_codes(volume->db_, 1);
    bool ready = create ? volume->createSchema() : volume->check();
    return ready ? volume : nullptr;
}

Volume::~Volume() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, s] : statements_) {
        sqlite3_finalize(s);
    }
    sqlite3_close(db_);
}

// Logs SQLite's message and translates its code into a last error. It has to run straight after
// the failing call, since SQLite remembers only the latest result. It returns false in every case,
// so that callers can write `step succeeded || fail(...)`.
bool Volume::fail(const char* what) {
    int code = sqlite3_errcode(db_);
    deviceLog(std::string(what) + " in " + path_ + ": " + sqlite3_errmsg(db_));
    // The low byte is the primary code: SQLITE_READONLY_DBMOVED, 1032, becomes 8, which is
    // SQLITE_READONLY. Codes not listed below, a busy file among them, end as ERROR_GEN_FAILURE.
    int primary = code & 0xFF;
    SetLastError(primary == SQLITE_FULL                                  ? ERROR_DISK_FULL
                 : primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? ERROR_BAD_FORMAT
                 : primary == SQLITE_READONLY || primary == SQLITE_PERM  ? ERROR_ACCESS_DENIED
                                                                         : ERROR_GEN_FAILURE);
    return false;
}

// Fetches the application id, the schema version and the number of expected tables as one row.
// SQLite reads a file lazily, so one that is no database at all can pass sqlite3_open_v2 and fail
// only at this query. Additional tables do not matter, as only the four names are counted.
bool Volume::check() {
    sqlite3_stmt* s = nullptr;
    const char* sql =
        "SELECT (SELECT application_id FROM pragma_application_id), "
        "(SELECT user_version FROM pragma_user_version), "
        "(SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
        "('databases', 'sort_orders', 'records', 'properties'))";
    bool ok = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK &&
              sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == kApplicationId &&
              sqlite3_column_int(s, 1) == kSchemaVersion && sqlite3_column_int(s, 2) == 4;
    // Finalizing a null statement does nothing, so a failed prepare needs no path of its own.
    sqlite3_finalize(s);
    if (!ok) {
        deviceLog("refused " + path_ + ": not a database volume");
        SetLastError(ERROR_BAD_FORMAT);
    }
    return ok;
}

// The encoding must come first, because SQLite fixes it once the database has content. Tables and
// both identifying numbers are committed together, so an interrupted creation leaves nothing that
// check would accept.
bool Volume::createSchema() {
    char* message = nullptr;
    // Text is kept as UTF-16, the form the API hands out, so reading converts nothing.
    std::string script = std::string("PRAGMA encoding = 'UTF-16le'; BEGIN;") + kSchema +
                         "PRAGMA application_id = " + std::to_string(kApplicationId) +
                         "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
    if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail("cannot create the volume");
    }
    return true;
}

// Finds or prepares the statement for `sql`. The cache compares pointers, not text, so `sql` must
// be a literal or another string that keeps its address and content as long as the volume lives.
// The volume owns the result: callers reset it but never finalize it, and must not start the same
// query again while still stepping through it.
sqlite3_stmt* Volume::statement(const char* sql) {
    for (auto& [text, s] : statements_) {
        if (text == sql) {
            return s;
        }
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
        fail("cannot prepare a query");
        return nullptr;
    }
    // Only successful prepares are remembered; after a failure the next call tries again.
    statements_.emplace_back(sql, s);
    return s;
}

std::optional<DatabaseInfo> Volume::databaseByRow(std::int64_t row) {
    sqlite3_stmt* s = statement("SELECT name, type FROM databases WHERE row = ?1");
    if (!s) {
        return std::nullopt;
    }
    DatabaseInfo info;
    {
        Reset reset(s);
        sqlite3_bind_int64(s, 1, row);
        // An unknown row gives an empty result without setting the last error here.
        if (sqlite3_step(s) != SQLITE_ROW) {
            return std::nullopt;
        }
        info.row = row;
        // Asking for the text before its size makes the size refer to the UTF-16 form. It is in
        // bytes without the terminator, so 10 bytes make a name of 5 code units.
        auto* name = static_cast<const char16_t*>(sqlite3_column_text16(s, 0));
        info.name.assign(name, static_cast<size_t>(sqlite3_column_bytes16(s, 0)) / 2);
        info.type = static_cast<DWORD>(sqlite3_column_int64(s, 1));
    }
    sqlite3_stmt* orders =
        statement("SELECT property, flags FROM sort_orders WHERE database = ?1 ORDER BY position");
    if (!orders) {
        return std::nullopt;
    }
    Reset reset(orders);
    sqlite3_bind_int64(orders, 1, row);
    while (sqlite3_step(orders) == SQLITE_ROW) {
        info.sortOrders.push_back(
            SORTORDERSPEC{static_cast<CEPROPID>(sqlite3_column_int64(orders, 0)),
                          static_cast<DWORD>(sqlite3_column_int64(orders, 1))});
    }
    return info;
}

std::optional<DatabaseInfo> Volume::findDatabase(std::u16string_view name) {
    // The column's NOCASE collation applies to this comparison: "Notes" finds "NOTES". It folds
    // ASCII letters only, so "É" and "é" remain different names.
    sqlite3_stmt* s = statement("SELECT row FROM databases WHERE name = ?1");
    if (!s) {
        return std::nullopt;
    }
    std::int64_t row = 0;
    {
        Reset reset(s);
        sqlite3_bind_text16(s, 1, name.data(), static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_ROW) {
            return std::nullopt;
        }
        row = sqlite3_column_int64(s, 0);
    }
    return databaseByRow(row);
}

// The new row number is chosen by SQLite; `info.row` is not looked at. The database and its sort
// orders appear together or not at all.
std::optional<std::int64_t> Volume::createDatabase(const DatabaseInfo& info) {
    if (!begin()) {
        return std::nullopt;
    }
    sqlite3_stmt* s = statement("INSERT INTO databases(name, type) VALUES (?1, ?2)");
    std::int64_t row = 0;
    bool ok = s != nullptr;
    if (ok) {
        Reset reset(s);
        sqlite3_bind_text16(s, 1, info.name.data(), static_cast<int>(info.name.size() * 2),
                            SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, info.type);
        // A name already in use breaks the UNIQUE constraint, which fail reports as
        // ERROR_GEN_FAILURE.
        ok = sqlite3_step(s) == SQLITE_DONE || fail("cannot create a database");
        // Must be read before the loop below, whose inserts into sort_orders replace the
        // connection's last row id.
        row = sqlite3_last_insert_rowid(db_);
    }
    sqlite3_stmt* order = ok ? statement(
                                   "INSERT INTO sort_orders(database, position, property, flags) "
                                   "VALUES (?1, ?2, ?3, ?4)")
                             : nullptr;
    for (size_t i = 0; ok && i < info.sortOrders.size(); ++i) {
        Reset reset(order);
        sqlite3_bind_int64(order, 1, row);
        // The index becomes the position, by which databaseByRow restores the order of the list.
        sqlite3_bind_int64(order, 2, static_cast<std::int64_t>(i));
        sqlite3_bind_int64(order, 3, info.sortOrders[i].propid);
        sqlite3_bind_int64(order, 4, info.sortOrders[i].dwFlags);
        ok = sqlite3_step(order) == SQLITE_DONE || fail("cannot create a database");
    }
    if (!ok || !commit()) {
        rollback();
        return std::nullopt;
    }
    return row;
}

bool Volume::deleteDatabase(std::int64_t row) {
    if (!begin()) {
        return false;
    }
    bool ok = true;
    // Properties go first because they are found through the records; once those were deleted,
    // nothing would link the properties to the database. A row that does not exist deletes nothing
    // and still counts as success.
    for (const char* sql :
         {"DELETE FROM properties WHERE record IN (SELECT row FROM records WHERE database = ?1)",
          "DELETE FROM records WHERE database = ?1", "DELETE FROM sort_orders WHERE database = ?1",
          "DELETE FROM databases WHERE row = ?1"}) {
        sqlite3_stmt* s = statement(sql);
        if (!s) {
            ok = false;
            break;
        }
        Reset reset(s);
        sqlite3_bind_int64(s, 1, row);
        if (sqlite3_step(s) != SQLITE_DONE) {
            ok = fail("cannot delete a database");
            break;
        }
    }
    if (!ok || !commit()) {
        rollback();
        return false;
    }
    ++generation_;
    return true;
}

std::optional<std::vector<std::int64_t>> Volume::rowsOf(const char* sql, std::int64_t parameter) {
    sqlite3_stmt* s = statement(sql);
    if (!s) {
        return std::nullopt;
    }
    Reset reset(s);
    sqlite3_bind_int64(s, 1, parameter);
    std::vector<std::int64_t> rows;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        rows.push_back(sqlite3_column_int64(s, 0));
    }
    // An error in mid-scan discards the rows gathered so far, so a caller does not take a partial
    // list for the whole.
    if (step != SQLITE_DONE) {
        fail("cannot read a database");
        return std::nullopt;
    }
    return rows;
}

std::optional<std::vector<std::int64_t>> Volume::recordsOf(std::int64_t database) {
    // The index on (database, row) yields this order directly, and readRecords depends on it being
    // ascending.
    return rowsOf("SELECT row FROM records WHERE database = ?1 ORDER BY row", database);
}

std::optional<std::vector<std::int64_t>> Volume::rowsInOrder(const SORTORDERSPEC& order) {
    return rowsOf(sortedQuery(order.dwFlags), order.propid);
}

// Merges two ascending sequences, the wanted rows and the scan over properties. The arena gets
// exactly one record per entry of `rows`, in the same order, so an index into one is an index into
// the other. `rows` must be ascending without repeats: the properties of a row given twice would
// all go to its first entry.
std::optional<RecordArena> Volume::readRecords(const std::vector<std::int64_t>& rows) {
    RecordArena arena;
    if (rows.empty()) {
        return arena;
    }
    sqlite3_stmt* s = statement(
        "SELECT record, id, value FROM properties WHERE record >= ?1 ORDER BY record, position");
    if (!s) {
        return std::nullopt;
    }
    Reset reset(s);
    sqlite3_bind_int64(s, 1, rows.front());
    arena.startRecord();
    size_t wanted = 0;  // the record of `rows` whose properties the scan has reached
    std::int64_t floor = rows.front();  // the scan goes up from here, record by record
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        std::int64_t record = sqlite3_column_int64(s, 0);
        // Only a damaged file goes back: seeking forward again could meet the same records
        // for ever.
        if (record < floor) {
            fail("cannot read a database: its properties are out of order");
            return std::nullopt;
        }
        floor = record;
        // Starts a record for each wanted row up to the scan's position, including those without
        // properties. With rows 3, 7 and 9 and no properties for 7, reaching 9 starts an empty
        // record for 7 and then the one for 9.
        while (record > rows[wanted] && wanted + 1 < rows.size()) {
            ++wanted;
            arena.startRecord();
        }
        if (record == rows[wanted]) {
            arena.addProperty(s, 2, static_cast<CEPROPID>(sqlite3_column_int64(s, 1)));
        } else if (record > rows[wanted]) {
            break;  // past the last record
        } else if (static_cast<std::uint64_t>(rows[wanted]) - static_cast<std::uint64_t>(record) >
                   kLongestStepOver) {
            // Jumps ahead by restarting the query at the wanted row. With 200 wanted, record 100
            // is 100 rows short, more than 64, and causes a seek; record 150 is 50 short and is
            // stepped over. The reset has to precede the bind, which a running statement would
            // reject.
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, rows[wanted]);
            // Raising the floor to the target ensures progress: anything the new scan returns
            // below it is treated as damage.
            floor = rows[wanted];
        }
    }
    // Leaving the loop by `break` keeps SQLITE_ROW in `step`, which is as regular an end as
    // SQLITE_DONE.
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        fail("cannot read a database");
        return std::nullopt;
    }
    while (arena.size() < rows.size()) {
        arena.startRecord();  // the last records have no properties
    }
    return arena;
}

std::optional<RecordArena> Volume::readRecord(std::int64_t database, std::int64_t record) {
    sqlite3_stmt* exists = statement("SELECT 1 FROM records WHERE row = ?1 AND database = ?2");
    sqlite3_stmt* s =
        statement("SELECT id, value FROM properties WHERE record = ?1 ORDER BY position");
    if (!exists || !s) {
        return std::nullopt;
    }
    {
        Reset reset(exists);
        sqlite3_bind_int64(exists, 1, record);
        sqlite3_bind_int64(exists, 2, database);
        // A record without properties and a missing one look alike in the second query, so this
        // one tells them apart. A row that belongs to another database counts as missing.
        if (sqlite3_step(exists) != SQLITE_ROW) {
            return std::nullopt;
        }
    }
    Reset reset(s);
    sqlite3_bind_int64(s, 1, record);
    RecordArena arena;
    arena.startRecord();
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        arena.addProperty(s, 1, static_cast<CEPROPID>(sqlite3_column_int64(s, 0)));
    }
    if (step != SQLITE_DONE) {
        fail("cannot read a record");
        return std::nullopt;
    }
    return arena;
}

std::optional<std::int64_t> Volume::writeRecord(std::int64_t database, std::int64_t record,
                                                const std::vector<StoredProperty>& values,
                                                const std::vector<CEPROPID>& deletions) {
    if (!begin()) {
        return std::nullopt;
    }
    // Kept separately because `record` receives the new row number before the properties are
    // written.
    bool fresh = record == 0;
    // Being a lambda, it destroys its Reset objects on return, so no statement is still running
    // when commit or rollback follows.
    auto run = [&]() -> bool {
        if (fresh) {
            sqlite3_stmt* insert = statement("INSERT INTO records(database) VALUES (?1)");
            if (!insert) {
                return false;
            }
            Reset reset(insert);
            sqlite3_bind_int64(insert, 1, database);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                return fail("cannot write a record");
            }
            record = sqlite3_last_insert_rowid(db_);
        } else {
            sqlite3_stmt* exists =
                statement("SELECT 1 FROM records WHERE row = ?1 AND database = ?2");
            if (!exists) {
                return false;
            }
            Reset reset(exists);
            sqlite3_bind_int64(exists, 1, record);
            sqlite3_bind_int64(exists, 2, database);
            if (sqlite3_step(exists) != SQLITE_ROW) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return false;
            }
        }
        sqlite3_stmt* remove = statement("DELETE FROM properties WHERE record = ?1 AND id = ?2");
        sqlite3_stmt* update = statement(
            "UPDATE properties SET value = ?3, sortkey = ?4 WHERE record = ?1 AND id = ?2");
        // A new property goes behind the highest position in use, or to 0 in an empty record. Gaps
        // are not filled: with 0, 1 and 2 present and 1 deleted, the next one gets 3. An update
        // keeps the property's place.
        sqlite3_stmt* add = statement(
            "INSERT INTO properties(record, position, id, value, sortkey) VALUES (?1, "
            "(SELECT coalesce(max(position) + 1, 0) FROM properties WHERE record = ?1), ?2, ?3, "
            "?4)");
        if (!remove || !update || !add) {
            return false;
        }
        // Deletions come before values, so an id in both lists ends up present, as a new property
        // at the end. Deleting an id the record lacks is no error.
        for (CEPROPID id : deletions) {
            Reset reset(remove);
            sqlite3_bind_int64(remove, 1, record);
            sqlite3_bind_int64(remove, 2, id);
            if (sqlite3_step(remove) != SQLITE_DONE) {
                return fail("cannot write a record");
            }
        }
        for (const StoredProperty& p : values) {
            int changed = 0;
            if (!fresh) {  // a new record has nothing to update
                Reset reset(update);
                sqlite3_bind_int64(update, 1, record);
                sqlite3_bind_int64(update, 2, p.id);
                bindValue(update, 3, p);
                bindSortKey(update, 4, p);
                if (sqlite3_step(update) != SQLITE_DONE) {
                    return fail("cannot write a record");
                }
                // SQLite counts the matched rows even if the value stays the same, so 0 means that
                // the record has no such property yet and it must be added.
                changed = sqlite3_changes(db_);
            }
            if (changed == 0) {
                Reset reset(add);
                sqlite3_bind_int64(add, 1, record);
                sqlite3_bind_int64(add, 2, p.id);
                bindValue(add, 3, p);
                bindSortKey(add, 4, p);
                if (sqlite3_step(add) != SQLITE_DONE) {
                    return fail("cannot write a record");
                }
            }
        }
        return true;
    };
    if (!run() || !commit()) {
        rollback();
        return std::nullopt;
    }
    ++generation_;
    return record;
}

bool Volume::deleteRecord(std::int64_t database, std::int64_t record) {
    if (!begin()) {
        return false;
    }
    sqlite3_stmt* exists = statement("DELETE FROM records WHERE row = ?1 AND database = ?2");
    sqlite3_stmt* props = statement("DELETE FROM properties WHERE record = ?1");
    bool ok = exists && props;
    if (ok) {
        Reset reset(exists);
        sqlite3_bind_int64(exists, 1, record);
        sqlite3_bind_int64(exists, 2, database);
        // A count of 0 means this database has no such record. Its properties are deleted only
        // after this test, so a row number from another database cannot strip that record.
        ok = (sqlite3_step(exists) == SQLITE_DONE || fail("cannot delete a record")) &&
             sqlite3_changes(db_) == 1;
        if (!ok && GetLastError() == ERROR_SUCCESS) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
    }
    if (ok) {
        Reset reset(props);
        sqlite3_bind_int64(props, 1, record);
        ok = sqlite3_step(props) == SQLITE_DONE || fail("cannot delete a record");
    }
    if (!ok || !commit()) {
        rollback();
        return false;
    }
    ++generation_;
    return true;
}

// Writes nest: a write inside the device tool's transaction becomes part of it.
bool Volume::begin() {
    // Outside a transaction SAVEPOINT starts one. The same name can be open several times, and
    // RELEASE and ROLLBACK TO act on the innermost.
    return sqlite3_exec(db_, "SAVEPOINT volume_write", nullptr, nullptr, nullptr) == SQLITE_OK ||
           fail("cannot start a write");
}

// Releasing an inner savepoint only merges its changes into the surrounding one; the outermost
// release is the real commit, so disk errors can first show up here. After a failure the caller
// still has to call rollback.
bool Volume::commit() {
    return sqlite3_exec(db_, "RELEASE volume_write", nullptr, nullptr, nullptr) == SQLITE_OK ||
           fail("cannot finish a write");
}

void Volume::rollback() {
    // SQLite has already rolled the whole write back after a full disk: nothing is open then.
    if (sqlite3_get_autocommit(db_)) {
        return;
    }
    // ROLLBACK TO undoes the changes but leaves the savepoint open. Without the RELEASE after it,
    // the transaction would stay open and later writes would nest inside it.
    sqlite3_exec(db_, "ROLLBACK TO volume_write", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE volume_write", nullptr, nullptr, nullptr);
}

bool Volume::flush() {
    // Every finished write is already on the disk (synchronous commits); only a write still
    // open in a transaction is not.
    if (!sqlite3_get_autocommit(db_)) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    return true;
}

}  // namespace platform::cedb
