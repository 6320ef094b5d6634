// The property database API on real SQLite volumes in a temporary device root.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <algorithm>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cedb/volume_registry.h"
#include "kernel/local_memory.h"
#include "platform/cedb.h"
#include "platform/kernel.h"
#include "testing/device_fixture.h"

namespace platform::testing {
namespace {

// A property id joins a number and a value type. TypeFromPropID gets the type back, and number()
// relies on that to choose the field it fills.
constexpr CEPROPID kName = PROPID_OF(0x4013, CEVT_LPWSTR);
constexpr CEPROPID kNumber = PROPID_OF(0x3A1C, CEVT_LPWSTR);
constexpr CEPROPID kGroup = PROPID_OF(0, CEVT_UI2);

// Stores the pointer, not the characters: the string has to live until the value has been written.
// The cast is there because the structure has no pointer to constant text.
CEPROPVAL text(CEPROPID id, const char16_t* value) {
    CEPROPVAL v{};
    v.propid = id;
    v.val.lpwstr = const_cast<LPWSTR>(value);
    return v;
}

CEPROPVAL number(CEPROPID id, long value) {
    CEPROPVAL v{};
    v.propid = id;
    // The value is a union, so the field filled has to be the one that belongs to the id's type.
    // Other types land in lVal, among them the unknown type 99 that one test uses.
    switch (TypeFromPropID(id)) {
        case CEVT_UI2:
            v.val.uiVal = static_cast<USHORT>(value);
            break;
        case CEVT_I2:
            v.val.iVal = static_cast<SHORT>(value);
            break;
        default:
            v.val.lVal = static_cast<LONG>(value);
    }
    return v;
}

// Each test starts with an empty volume, mounted in the device root that DeviceTest provides.
class CedbTest : public DeviceTest {
  protected:
    void SetUp() override {
        // The base comes first here and last in TearDown: the volume lies in its device root and
        // has to be unmounted while that still exists.
        DeviceTest::SetUp();
        ASSERT_TRUE(CeMountDBVol(&volume, const_cast<LPWSTR>(u"\\IPSM\\test.vol"), OPEN_ALWAYS));
    }
    void TearDown() override {
        CeUnmountDBVol(&volume);
        DeviceTest::TearDown();
    }

    // Returns the new database's id, or 0 when it is refused.
    CEOID create(const char16_t* name, std::vector<SORTORDERSPEC> orders) {
        CEDBASEINFO info{};
        // The flags tell the call which fields of the structure count; the name and the sort
        // orders are the two filled in here.
        info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDSORTSPEC;
        std::u16string n(name);
        // Copies no terminating zero; the zeroed structure supplies it for names shorter than the
        // array.
        std::copy(n.begin(), n.end(), info.szDbaseName);
        info.wNumSortOrder = static_cast<WORD>(orders.size());
        std::copy(orders.begin(), orders.end(), info.rgSortSpecs);
        return CeCreateDatabaseEx(&volume, &info);
    }

    // The id is set to 0 so that the database is found by its name, and the call then fills it in;
    // after a failure the tests expect it to be 0 still. With CEDB_AUTOINCREMENT each successful
    // read moves on to the next record.
    HANDLE open(const char16_t* name, CEPROPID sort, CEOID* oid) {
        *oid = 0;
        return CeOpenDatabaseEx(&volume, oid, const_cast<LPWSTR>(name), sort, CEDB_AUTOINCREMENT,
                                nullptr);
    }

    void write(HANDLE db, std::vector<CEPROPVAL> values) {
        // Record id 0 asks for a new record. An empty list of values is allowed and makes a record
        // without properties.
        ASSERT_NE(CeWriteRecordProps(db, 0, static_cast<WORD>(values.size()), values.data()), 0u);
    }

    // The string property `id` of the next `most` records of an open database, in enumeration
    // order ("-" when missing).
    std::vector<std::u16string> read(HANDLE db, CEPROPID id, size_t most = SIZE_MAX) {
        std::vector<std::u16string> out;
        // A heap for this call alone: each record gets a block of its own, and HeapDestroy frees
        // them all at once.
        HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 1, 0);
        // The limit is what ends the loop for a database opened without CEDB_AUTOINCREMENT, where
        // each read succeeds with the same record.
        while (out.size() < most) {
            BYTE* buffer = nullptr;
            DWORD size = 0;
            // No list of ids and a count of 0 ask for all the record's properties.
            WORD count = 0;
            if (!CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size,
                                     heap)) {
                break;
            }
            auto* values = reinterpret_cast<CEPROPVAL*>(buffer);
            std::u16string found = u"-";
            for (WORD i = 0; i < count; ++i) {
                if (values[i].propid == id) {
                    // Copies the text, which lies in the record's block and goes with the heap.
                    found = values[i].val.lpwstr;
                }
            }
            out.push_back(found);
        }
        HeapDestroy(heap);
        return out;
    }

    // Opens the database afresh, which matters because the order of reading is fixed at opening:
    // records written earlier through another handle are included.
    std::vector<std::u16string> enumerate(const char16_t* name, CEPROPID sort, CEPROPID id) {
        CEOID oid;
        HANDLE db = open(name, sort, &oid);
        std::vector<std::u16string> out = read(db, id);
        CloseHandle(db);
        return out;
    }

    std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    CEGUID volume{};
};

TEST_F(CedbTest, MountingCreatesOnlyWhenAsked) {
    // SetUp's mount made the file. The device path \IPSM\test.vol becomes ipsm/test.vol under the
    // device root.
    EXPECT_TRUE(std::filesystem::exists(deviceRoot() + "/ipsm/test.vol"));
    CEGUID other{};
    EXPECT_FALSE(CeMountDBVol(&other, const_cast<LPWSTR>(u"\\IPSM\\missing.vol"), OPEN_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(deviceRoot() + "/ipsm/missing.vol"));
    // A path that leads out of the device root is refused as a name, even though OPEN_ALWAYS would
    // allow a new file.
    EXPECT_FALSE(CeMountDBVol(&other, const_cast<LPWSTR>(u"\\..\\escape.vol"), OPEN_ALWAYS));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(CedbTest, WhatIsWrittenIsThereAfterTheVolumeIsMountedAgain) {
    create(u"Kept", {{kName, 0}});
    CEOID oid;
    HANDLE db = open(u"Kept", kName, &oid);
    write(db, {text(kName, u"persisted")});
    CloseHandle(db);
    EXPECT_TRUE(CeFlushDBVol(&volume));
    // Without this the next mount might be served by the volume still open and would say nothing
    // about the file.
    ASSERT_TRUE(CeUnmountDBVol(&volume));
    ASSERT_TRUE(CeMountDBVol(&volume, const_cast<LPWSTR>(u"\\ipsm\\TEST.VOL"), OPEN_EXISTING));
    // The volume was mounted again under another spelling, and the database is asked for as
    // "kept": neither name depends on case.
    EXPECT_EQ(enumerate(u"kept", kName, kName), std::vector<std::u16string>{u"persisted"});
}

TEST_F(CedbTest, FilesThatAreNotVolumesAreRefusedAndLeftAlone) {
    std::filesystem::create_directories(deviceRoot() + "/ipsm");
    // A foreign SQLite database.
    sqlite3* foreign = nullptr;
    sqlite3_open((deviceRoot() + "/ipsm/foreign.vol").c_str(), &foreign);
    sqlite3_exec(foreign, "CREATE TABLE notes(text); INSERT INTO notes VALUES ('keep');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(foreign);
    // A volume cut short.
    std::string good = bytesOf(deviceRoot() + "/ipsm/test.vol");
    // The unnamed streams close at the end of their statements, so the files are complete before
    // anything mounts them.
    std::ofstream(deviceRoot() + "/ipsm/truncated.vol", std::ios::binary) << good.substr(0, 100);
    std::ofstream(deviceRoot() + "/ipsm/garbage.vol", std::ios::binary) << std::string(4096, 'x');
    std::ofstream(deviceRoot() + "/ipsm/empty.vol", std::ios::binary);

    // OPEN_ALWAYS may create a missing file but must not write over one that exists; even the
    // empty file is not taken for a new volume.
    for (const char* name : {"foreign", "truncated", "garbage", "empty"}) {
        std::string path = deviceRoot() + "/ipsm/" + name + ".vol";
        std::string before = bytesOf(path);
        std::u16string device =
            u"\\ipsm\\" + std::u16string(name, name + std::strlen(name)) + u".vol";
        CEGUID v{};
        // Cleared so that the code checked below comes from this mount and not from the one
        // before.
        SetLastError(0);
        EXPECT_FALSE(CeMountDBVol(&v, device.data(), OPEN_ALWAYS)) << name;
        EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT) << name;
        EXPECT_EQ(bytesOf(path), before) << name;
    }
}

// A volume whose list of records was changed behind its back (a row stored as text, so that
// the rows no longer ascend) is read without harm: only records that were written come back.
TEST_F(CedbTest, ADamagedListOfRecordsIsReadWithoutHarm) {
    ASSERT_NE(create(u"Damaged", {{kName, 0}}), 0u);
    CEOID oid;
    HANDLE db = open(u"Damaged", kName, &oid);
    write(db, {text(kName, u"Anna")});
    write(db, {text(kName, u"Bert")});
    write(db, {text(kName, u"Carl")});
    CloseHandle(db);
    // SQLite changes the file directly below, so the volume must not be open at the same time.
    ASSERT_TRUE(CeUnmountDBVol(&volume));
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open((deviceRoot() + "/ipsm/test.vol").c_str(), &file), SQLITE_OK);
    // A table made by CREATE TABLE AS has none of the old one's keys, so its row column can hold
    // text. SQLite sorts text after numbers: rows 1, 2 and 3 then come as 1, 3, '2'.
    std::string damage =
        "CREATE TABLE listed AS SELECT CASE WHEN row = 2 THEN CAST(row AS TEXT) ELSE row END "
        "AS row, database FROM records; DROP TABLE records; ALTER TABLE listed RENAME TO records;";
    ASSERT_EQ(sqlite3_exec(file, damage.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(file);
    ASSERT_TRUE(CeMountDBVol(&volume, const_cast<LPWSTR>(u"\\IPSM\\test.vol"), OPEN_EXISTING));

    std::vector<std::u16string> names = enumerate(u"Damaged", kName, kName);
    // Which records survive is left open; what counts is that some do, that none is made up and
    // that there are no more than were written.
    EXPECT_FALSE(names.empty());
    EXPECT_LE(names.size(), 3u);
    for (const std::u16string& name : names) {
        EXPECT_TRUE(name == u"Anna" || name == u"Bert" || name == u"Carl" || name == u"-");
    }
}

// A volume whose properties were changed behind its back (the first record's stored as text,
// so that they sort after every other record's) no longer reads in record order. The read in
// one pass gives up with a line in the device log, where seeking on for ever would hang, and
// each record is read on its own instead.
TEST_F(CedbTest, DamagedPropertiesThatGoBackAreReadWithoutHanging) {
    ASSERT_NE(create(u"Damaged", {{kName, 0}}), 0u);
    CEOID oid;
    HANDLE db = open(u"Damaged", kName, &oid);
    std::vector<std::u16string> written;
    for (int i = 0; i < 100; ++i) {
        // The letter is the tens and the digit the units: 37 gives "Name D7". The names therefore
        // sort in the order they are written.
        written.push_back(u"Name " + std::u16string(1, static_cast<char16_t>(u'A' + i / 10)) +
                          std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
        // text() keeps only a pointer into the string just added. The write is over before the
        // next push_back could move the strings.
        write(db, {text(kName, written.back().c_str())});
    }
    CloseHandle(db);
    ASSERT_TRUE(CeUnmountDBVol(&volume));
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open((deviceRoot() + "/ipsm/test.vol").c_str(), &file), SQLITE_OK);
    // The smallest record id is that of the first name. As text it sorts behind the 99 others, so
    // the properties no longer follow the order of the records.
    std::string damage =
        "CREATE TABLE damaged AS SELECT CASE WHEN record = (SELECT min(record) FROM properties) "
        "THEN CAST(record AS TEXT) ELSE record END AS record, position, id, value, sortkey "
        "FROM properties; DROP TABLE properties; ALTER TABLE damaged RENAME TO properties;";
    ASSERT_EQ(sqlite3_exec(file, damage.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(file);
    ASSERT_TRUE(CeMountDBVol(&volume, const_cast<LPWSTR>(u"\\IPSM\\test.vol"), OPEN_EXISTING));

    ::testing::internal::CaptureStderr();
    // Only this read runs while the error output is captured, so the count of log lines below
    // belongs to it alone.
    std::vector<std::u16string> names = enumerate(u"Damaged", kName, kName);
    std::string log = ::testing::internal::GetCapturedStderr();
    // Once: the records read on their own do not try the one pass again.
    const std::string outOfOrder = "cannot read a database: its properties are out of order";
    size_t first = log.find(outOfOrder);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(outOfOrder, first + 1), std::string::npos) << log;
    EXPECT_FALSE(names.empty());
    EXPECT_LE(names.size(), written.size());
    for (const std::u16string& name : names) {
        EXPECT_TRUE(name == u"-" ||
                    std::find(written.begin(), written.end(), name) != written.end());
    }
}

TEST_F(CedbTest, OpeningNeedsTheDatabaseAndADeclaredSortOrder) {
    CEOID created = create(u"Contacts Database", {{kName, CEDB_SORT_CASEINSENSITIVE}});
    ASSERT_NE(created, 0u);
    // A name already taken is refused, even with other sort orders.
    EXPECT_EQ(create(u"Contacts Database", {}), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // 32 characters fill the name field to its end and leave no room for the terminating zero.
    EXPECT_EQ(create(u"a name of thirty-two characters!", {}), 0u);

    CEOID oid = 0;
    HANDLE db = open(u"Contacts Database", kName, &oid);
    EXPECT_NE(db, INVALID_HANDLE_VALUE);
    EXPECT_EQ(oid, created);
    CloseHandle(db);

    // The database exists but was not created with an order on kNumber, and an order cannot be
    // chosen at opening that was not declared.
    EXPECT_EQ(open(u"Contacts Database", kNumber, &oid), INVALID_HANDLE_VALUE);
    EXPECT_EQ(oid, 0u);
    EXPECT_EQ(open(u"No Such Database", kName, &oid), INVALID_HANDLE_VALUE);
    EXPECT_EQ(oid, 0u);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(CedbTest, NamesWithQuotesOrSqlAreJustNames) {
    // "records" is a real table of the volume. Were the name pasted into a statement, the quote
    // would end the string and the table would go, and the read below would not find the record.
    const char16_t* name = u"x'); DROP TABLE records;--";
    ASSERT_NE(create(name, {{kName, 0}}), 0u);
    CEOID oid;
    HANDLE db = open(name, kName, &oid);
    ASSERT_NE(db, INVALID_HANDLE_VALUE);
    write(db, {text(kName, u"O'Brien \"quoted\" ; DELETE FROM properties;")});
    CloseHandle(db);
    EXPECT_EQ(enumerate(name, kName, kName),
              std::vector<std::u16string>{u"O'Brien \"quoted\" ; DELETE FROM properties;"});
}

TEST_F(CedbTest, CaseInsensitiveOrderIsUnicodeAwareAndMissingComeLast) {
    // One database with three orders: each read below opens it with another of them, over the same
    // six records.
    create(u"People",
           {{kName, CEDB_SORT_CASEINSENSITIVE}, {kNumber, 0}, {kGroup, CEDB_SORT_DESCENDING}});
    CEOID oid;
    HANDLE db = open(u"People", kName, &oid);
    // The numbers identify the records when they are read by group: groups 12, 7, 7, 3, 1 and none
    // belong to the numbers 0, 3, 2, 1, 9 and 8.
    write(db, {text(kNumber, u"9"), number(kGroup, 1)});  // no name
    write(db, {text(kName, u"zoe"), text(kNumber, u"3"), number(kGroup, 7)});
    write(db, {text(kName, u"Émile"), text(kNumber, u"1"), number(kGroup, 3)});
    write(db, {text(kName, u"Adam"), text(kNumber, u"2"), number(kGroup, 7)});
    write(db, {text(kName, u"ÉMILE"), text(kNumber, u"0"), number(kGroup, 12)});
    write(db, {text(kName, u"émile"), text(kNumber, u"8")});
    CloseHandle(db);
    // "Émile", "ÉMILE" and "émile" are equal and keep their order of writing.
    EXPECT_EQ(enumerate(u"People", kName, kName),
              (std::vector<std::u16string>{u"Adam", u"Émile", u"ÉMILE", u"émile", u"zoe", u"-"}));
    // Case-sensitive text order, numbers as text.
    EXPECT_EQ(enumerate(u"People", kNumber, kNumber),
              (std::vector<std::u16string>{u"0", u"1", u"2", u"3", u"8", u"9"}));
    // Descending numbers, ties in writing order, the record without a group last.
    EXPECT_EQ(enumerate(u"People", kGroup, kNumber),
              (std::vector<std::u16string>{u"0", u"3", u"2", u"1", u"9", u"8"}));
}

// Databases of one volume written side by side, and one whose few records lie far apart
// among another's thousands: each reads its own records only, in each of its orders, records
// without any property among them.
TEST_F(CedbTest, DatabasesWrittenSideBySideOrFarApartReadTheirOwnRecords) {
    // The orders treat a missing property in opposite ways: a record without a name comes last,
    // one without a number first.
    const std::vector<SORTORDERSPEC> orders = {{kName, CEDB_SORT_CASEINSENSITIVE},
                                               {kNumber, CEDB_SORT_UNKNOWNFIRST}};
    for (const char16_t* name : {u"Near", u"Far", u"Filler"}) {
        ASSERT_NE(create(name, orders), 0u);
    }
    CEOID oid;
    HANDLE near = open(u"Near", kName, &oid);
    HANDLE far = open(u"Far", kName, &oid);
    HANDLE filler = open(u"Filler", kName, &oid);
    auto fill = [&](int records) {
        for (int i = 0; i < records; ++i) {
            write(filler, {text(kName, u"filler"), text(kNumber, u"0")});
        }
    };
    // Goes below the API to the volume itself, so that all the writes up to commit() share one
    // transaction instead of each having its own.
    auto v = cedb::volumeOf(&volume);
    ASSERT_TRUE(v->begin());  // thousands of records in one write
    write(far, {text(kName, u"far b"), text(kNumber, u"2")});
    write(near, {text(kName, u"n3")});
    fill(1);
    write(near, {text(kName, u"N1"), text(kNumber, u"7")});
    fill(2);
    write(near, {});
    // The properties are given in the reverse order here; they are found by id, so it makes no
    // difference.
    write(near, {text(kNumber, u"5"), text(kName, u"n2")});
    // Puts thousands of foreign records between those of Far, while the ones of Near lie almost
    // next to each other.
    fill(3000);
    write(far, {});
    fill(3000);
    write(far, {text(kName, u"far a")});
    ASSERT_TRUE(v->commit());
    for (HANDLE db : {near, far, filler}) {
        CloseHandle(db);
    }

    // Far sorted on the number: the record without properties was written before "far a" and
    // neither has a number, so it comes first as "-", then "far a", then "far b" with its "2".
    const struct {
        const char16_t* database;
        CEPROPID sort;
        std::vector<std::u16string> names;
    } cases[] = {
        {u"Near", kName, {u"N1", u"n2", u"n3", u"-"}},
        // Without a number first, in the order written; then "5" before "7".
        {u"Near", kNumber, {u"n3", u"-", u"n2", u"N1"}},
        {u"Far", kName, {u"far a", u"far b", u"-"}},
        {u"Far", kNumber, {u"-", u"far a", u"far b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enumerate(c.database, c.sort, kName), c.names)
            << std::string(c.database, c.database + std::char_traits<char16_t>::length(c.database))
            << " sorted on " << c.sort;
    }
    // 1 + 2 + 3000 + 3000 records.
    EXPECT_EQ(enumerate(u"Filler", kName, kName).size(), 6003u);
}

// The order is fixed when the database is opened; what is written while it is read shows in
// the records still to come: a change, a deletion. A record added meanwhile is not read.
TEST_F(CedbTest, WritesDuringAReadShowInTheRecordsStillToCome) {
    create(u"Live", {{kName, CEDB_SORT_CASEINSENSITIVE}});
    CEOID oid;
    HANDLE db = open(u"Live", kName, &oid);
    CEOID written[4] = {};
    const char16_t* names[4] = {u"Ann", u"Bob", u"Cyd", u"Dan"};
    for (int i = 0; i < 4; ++i) {
        CEPROPVAL name = text(kName, names[i]);
        written[i] = CeWriteRecordProps(db, 0, 1, &name);
        ASSERT_NE(written[i], 0u);
    }
    CloseHandle(db);

    // Opened again because the order was fixed when the database was still empty; the old handle
    // would not go through these four.
    db = open(u"Live", kName, &oid);
    EXPECT_EQ(read(db, kName, 1), std::vector<std::u16string>{u"Ann"});
    CEPROPVAL renamed = text(kName, u"Zed");
    // Bob's record keeps its second place although "Zed" would now sort last: the new value shows,
    // the place does not change. Cyd is passed over and Abe is not read, which leaves Zed and Dan.
    EXPECT_EQ(CeWriteRecordProps(db, written[1], 1, &renamed), written[1]);
    EXPECT_TRUE(CeDeleteRecord(db, written[2]));
    write(db, {text(kName, u"Abe")});
    EXPECT_EQ(read(db, kName), (std::vector<std::u16string>{u"Zed", u"Dan"}));
    CloseHandle(db);
}

TEST_F(CedbTest, WithoutAutoIncrementTheSameRecordIsReadAgain) {
    create(u"Still", {{kName, 0}});
    CEOID oid;
    HANDLE db = open(u"Still", kName, &oid);
    write(db, {text(kName, u"second")});
    write(db, {text(kName, u"first")});
    CloseHandle(db);
    oid = 0;
    // The flags are 0 here, so open() cannot be used: it always asks for the automatic step to the
    // next record.
    db = CeOpenDatabaseEx(&volume, &oid, const_cast<LPWSTR>(u"Still"), kName, 0, nullptr);
    EXPECT_EQ(read(db, kName, 3), (std::vector<std::u16string>{u"first", u"first", u"first"}));
    CloseHandle(db);
}

TEST_F(CedbTest, EveryValueTypeReadsBackAsWritten) {
    create(u"Types", {});
    CEOID oid;
    HANDLE db = open(u"Types", 0, &oid);
    // Starts with a zero byte, so the length has to come from the count and not from a terminator.
    std::vector<BYTE> blob = {0, 1, 2, 0xFF};
    CEPROPVAL values[8] = {};
    values[0] = number(PROPID_OF(1, CEVT_I2), -12);
    // Values that a neighbouring type would spoil: 65000 does not fit a signed 16-bit number, nor
    // 4000000000 a signed 32-bit one.
    values[1] = number(PROPID_OF(2, CEVT_UI2), 65000);
    values[2] = number(PROPID_OF(3, CEVT_I4), -70000);
    values[3].propid = PROPID_OF(4, CEVT_UI4);
    values[3].val.ulVal = 4000000000u;
    values[4] = text(PROPID_OF(5, CEVT_LPWSTR), u"Grüße ✉");
    values[5].propid = PROPID_OF(6, CEVT_FILETIME);
    // The halves differ, and the lower has its top bit set, so swapping them or extending the sign
    // would show.
    values[5].val.filetime = FILETIME{0x89ABCDEF, 0x01D9F00D};
    values[6].propid = PROPID_OF(7, CEVT_BLOB);
    values[6].val.blob = CEBLOB{4, blob.data()};
    values[7] = text(PROPID_OF(8, CEVT_LPWSTR), u"");
    ASSERT_NE(CeWriteRecordProps(db, 0, 8, values), 0u);
    CEPROPVAL bad = number(PROPID_OF(9, 99), 1);
    // A property of an unknown type makes the whole write fail; no record is made.
    EXPECT_EQ(CeWriteRecordProps(db, 0, 1, &bad), 0u);
    CloseHandle(db);

    db = open(u"Types", 0, &oid);
    HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 1, 0);
    BYTE* buffer = nullptr;
    DWORD size = 0;
    WORD count = 0;
    ASSERT_NE(CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, heap),
              0u);
    ASSERT_EQ(count, 8);
    // The size reported is that of the block itself, strings and blob included.
    EXPECT_EQ(HeapSize(heap, 0, buffer), size);
    auto* read = reinterpret_cast<CEPROPVAL*>(buffer);
    // The values come back in the order they were written, which the indexes below rely on.
    EXPECT_EQ(read[0].val.iVal, -12);
    EXPECT_EQ(read[1].val.uiVal, 65000);
    EXPECT_EQ(read[2].val.lVal, -70000);
    EXPECT_EQ(read[3].val.ulVal, 4000000000u);
    EXPECT_EQ(std::u16string(read[4].val.lpwstr), u"Grüße ✉");
    EXPECT_EQ(read[5].val.filetime.dwLowDateTime, 0x89ABCDEFu);
    EXPECT_EQ(read[5].val.filetime.dwHighDateTime, 0x01D9F00Du);
    ASSERT_EQ(read[6].val.blob.dwCount, 4u);
    EXPECT_EQ(std::vector<BYTE>(read[6].val.blob.lpb, read[6].val.blob.lpb + 4), blob);
    EXPECT_EQ(std::u16string(read[7].val.lpwstr), u"");
    // The strings point into the same block.
    auto* text4 = reinterpret_cast<BYTE*>(read[4].val.lpwstr);
    // Because the record and its texts share one block, freeing that block frees everything, and
    // nothing may be used after it.
    EXPECT_TRUE(text4 > buffer && text4 < buffer + size);
    HeapDestroy(heap);  // frees the record with its strings
    CloseHandle(db);
}

TEST_F(CedbTest, AfterTheLastRecordNothingIsRead) {
    create(u"Empty", {});
    CEOID oid;
    HANDLE db = open(u"Empty", 0, &oid);
    HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 1, 0);
    BYTE* buffer = nullptr;
    DWORD size = 0;
    WORD count = 5;
    EXPECT_EQ(CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, heap),
              0u);
    EXPECT_EQ(buffer, nullptr);
    // The return value 0 also stands for a failed read; this code is what tells the end from an
    // error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
    HeapDestroy(heap);
    CloseHandle(db);
}

TEST_F(CedbTest, ReplacingDeletingAndSelectedProperties) {
    create(u"Edits", {{kName, 0}});
    CEOID oid;
    HANDLE db = open(u"Edits", kName, &oid);
    CEPROPVAL first[2] = {text(kName, u"Bea"), text(kNumber, u"111")};
    CEOID bea = CeWriteRecordProps(db, 0, 2, first);
    write(db, {text(kName, u"Abe")});
    write(db, {text(kName, u"Cid")});
    CEPROPVAL change[2] = {text(kNumber, u"222"), {}};
    change[1].propid = kName;
    change[1].wFlags = CEDB_PROPDELETE;
    // Writing to an existing record returns its own id. Only the properties listed are touched:
    // the number is replaced and the name removed.
    EXPECT_EQ(CeWriteRecordProps(db, bea, 2, change), bea);
    CloseHandle(db);
    // Abe and Cid come first and have no number. Bea's record lost its name, so it sorts last,
    // with its new number.
    EXPECT_EQ(enumerate(u"Edits", kName, kNumber),
              (std::vector<std::u16string>{u"-", u"-", u"222"}));

    db = open(u"Edits", kName, &oid);
    HANDLE heap = HeapCreate(0, 0, 0);
    BYTE* buffer = nullptr;
    DWORD size = 0;
    // With a list, the values come back in the order asked for, one for each id; a property the
    // record lacks is there too, marked CEDB_PROPNOTFOUND.
    CEPROPID wanted[2] = {kNumber, kName};
    WORD count = 2;
    CEOID abe = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, wanted, &buffer, &size, heap);
    ASSERT_NE(abe, 0u);
    auto* values = reinterpret_cast<CEPROPVAL*>(buffer);
    EXPECT_TRUE(values[0].wFlags & CEDB_PROPNOTFOUND);
    EXPECT_EQ(std::u16string(values[1].val.lpwstr), u"Abe");
    // A record deleted while the database is open is passed over.
    CloseHandle(db);
    // Opened again so that Abe's record is the next to be read when it is deleted.
    db = open(u"Edits", kName, &oid);
    EXPECT_TRUE(CeDeleteRecord(db, abe));
    EXPECT_FALSE(CeDeleteRecord(db, abe));
    count = 0;
    // The buffer and its size are still those of the earlier read, from the same heap, so the call
    // may reuse or enlarge the block.
    CEOID next = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, heap);
    EXPECT_NE(next, abe);
    EXPECT_NE(next, 0u);
    HeapDestroy(heap);
    CloseHandle(db);
    EXPECT_TRUE(CeDeleteDatabase(&volume, oid));
    EXPECT_EQ(open(u"Edits", kName, &oid), INVALID_HANDLE_VALUE);
}

// A read that fails, for a buffer too small or memory that runs out, leaves the caller's
// buffer as it was and the record for the next read.
TEST_F(CedbTest, AFailedReadKeepsTheCallersBufferAndTheRecord) {
    create(u"Names", {});
    CEOID oid;
    HANDLE db = open(u"Names", 0, &oid);
    write(db, {text(kName, u"Annabel Lee of the kingdom by the sea")});
    CloseHandle(db);

    db = open(u"Names", 0, &oid);
    // With no heap given, the read works on local memory, so the buffer has to come from
    // LocalAlloc and go back through LocalFree.
    auto* buffer = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, 8));
    BYTE* mine = buffer;
    DWORD size = 8;
    WORD count = 0;
    // Without CEDB_ALLOWREALLOC the call may not enlarge the 8 bytes; it reports the size it needs
    // instead.
    EXPECT_EQ(CeReadRecordPropsEx(db, 0, &count, nullptr, &buffer, &size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_GT(size, 8u);  // what it needs
    DWORD needed = size;
    // The failed call has put the needed size here; it has to be the buffer's true size again
    // before the next one.
    size = 8;
    {
        // One byte less than the record needs, so enlarging the buffer must fail. The limit ends
        // with this block, before the read that is to succeed.
        kernel::LocalMemoryLimit limit(needed - 1);
        EXPECT_EQ(
            CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr),
            0u);
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    }
    // The old block must still be the caller's: neither freed nor moved, and its size unchanged.
    EXPECT_EQ(buffer, mine);
    EXPECT_EQ(size, 8u);
    // Gets the only record, although the handle moves on by itself: the two failed reads did not
    // count as steps.
    ASSERT_NE(CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr),
              0u);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<CEPROPVAL*>(buffer)[0].val.lpwstr),
              u"Annabel Lee of the kingdom by the sea");
    EXPECT_EQ(size, needed);
    LocalFree(buffer);
    CloseHandle(db);
}

}  // namespace
}  // namespace platform::testing
