// Reading a whole property database in its declared case-insensitive name order, 10 000 and
// 100 000 records of a name, a number and a group list, each record into a heap of its own as
// the contact reader does it; beside it, plain SQLite reading the same values once in the
// order they are stored, the least any reader of the file can do.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "../fastest_run.h"
#include "cedb/volume_registry.h"
#include "platform/cedb.h"
#include "platform/kernel.h"
#include "testing/scoped_device.h"

namespace {

constexpr CEPROPID kName = PROPID_OF(0x4013, CEVT_LPWSTR);
constexpr CEPROPID kNumber = PROPID_OF(0x3A1C, CEVT_LPWSTR);
constexpr CEPROPID kGroups = PROPID_OF(5, CEVT_LPWSTR);
constexpr char16_t kVolume[] = u"\\IPSM\\people.vol";
constexpr char16_t kDatabase[] = u"People";

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class FilledVolume {
  public:
    // Leaves a finished volume on the device and unmounts it, so each reader afterwards opens the
    // file for itself.
    explicit FilledVolume(int records) {
        CEGUID volume{};
        CeMountDBVol(&volume, const_cast<LPWSTR>(kVolume), OPEN_ALWAYS);
        CEDBASEINFO info{};
        // The flags tell which members of the structure count. The sort order is declared here
        // because the database is later opened by kName, and it can be walked only in an order it
        // was given.
        info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDSORTSPEC;
        std::copy(std::begin(kDatabase), std::end(kDatabase), info.szDbaseName);
        info.wNumSortOrder = 1;
        info.rgSortSpecs[0] = SORTORDERSPEC{kName, CEDB_SORT_CASEINSENSITIVE};
        CeCreateDatabaseEx(&volume, &info);
        CEOID oid = 0;
        HANDLE db =
            CeOpenDatabaseEx(&volume, &oid, const_cast<LPWSTR>(kDatabase), kName, 0, nullptr);
        const char* first[] = {"Ada",  "bruno", "Clara", "dario",
                               "Élin", "Farid", "greta", "Henrik"};
        auto v = platform::cedb::volumeOf(&volume);
        // One transaction around all the inserts, so 100,000 records do not each pay for a commit
        // of their own.
        v->begin();
        for (int i = 0; i < records; ++i) {
            // 7919 is prime and shares no factor with 10,000 or 100,000, so the numbers come out
            // distinct and scattered, and the names are not stored in sorted order. With 10,000
            // records, i = 1 gives "bruno 7919" and groups "|1|7|", i = 2 gives "Clara 5838" and
            // "|2|14|".
            std::u16string texts[3] = {
                wide(first[i % 8]) + u" " + wide(std::to_string((i * 7919) % records)),
                u"+49170" + wide(std::to_string(i)),
                u"|" + wide(std::to_string(i % 100)) + u"|" + wide(std::to_string(i * 7 % 100)) +
                    u"|"};
            const CEPROPID ids[3] = {kName, kNumber, kGroups};
            CEPROPVAL values[3] = {};
            for (int p = 0; p < 3; ++p) {
                values[p].propid = ids[p];
                // The value only points into texts, which therefore has to outlive the write
                // below.
                values[p].val.lpwstr = texts[p].data();
            }
            CeWriteRecordProps(db, 0, 3, values);
        }
        v->commit();
        CloseHandle(db);
        CeUnmountDBVol(&volume);
    }
    std::string hostPath() const { return device.root() + "/ipsm/people.vol"; }

    platform::testing::ScopedDevice device;
};

// Every record in name order through the API; returns the characters of the names.
size_t readInNameOrder() {
    CEGUID volume{};
    CeMountDBVol(&volume, const_cast<LPWSTR>(kVolume), OPEN_EXISTING);
    CEOID oid = 0;
    // CEDB_AUTOINCREMENT moves on one record with each read, so the loop needs no seek.
    HANDLE db = CeOpenDatabaseEx(&volume, &oid, const_cast<LPWSTR>(kDatabase), kName,
                                 CEDB_AUTOINCREMENT, nullptr);
    size_t characters = 0;
    for (;;) {
        // A null buffer of size 0 with CEDB_ALLOWREALLOC lets the read allocate what it needs from
        // this heap. Destroying the heap frees it all at once, so the name has to be counted
        // before that.
        HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 1, 0);
        BYTE* buffer = nullptr;
        DWORD size = 0;
        WORD count = 0;
        CEOID read =
            CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, heap);
        auto* values = reinterpret_cast<CEPROPVAL*>(buffer);
        for (WORD i = 0; read && i < count; ++i) {
            if (values[i].propid == kName) {
                characters += std::char_traits<char16_t>::length(values[i].val.lpwstr);
            }
        }
        // Comes before the end test, so that the heap of the last read, which finds no record, is
        // freed too.
        HeapDestroy(heap);
        if (!read) {
            break;
        }
    }
    CloseHandle(db);
    CeUnmountDBVol(&volume);
    return characters;
}

// The same values straight from the file in their stored order, on a connection of its own.
size_t plainScan(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, value FROM properties ORDER BY record, position", -1, &s,
                       nullptr);
    size_t characters = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Asked for first, so that the byte count below is that of the UTF-16 text: "bruno 7919"
        // is 20 bytes, 10 units. Values other than names are fetched too, as the API reader gets
        // whole records.
        const void* text = sqlite3_column_text16(s, 1);
        size_t units = static_cast<size_t>(sqlite3_column_bytes16(s, 1)) / 2;
        if (text && static_cast<CEPROPID>(sqlite3_column_int64(s, 0)) == kName) {
            characters += units;
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return characters;
}

void readEveryRecordInNameOrder(benchmark::State& state, int records) {
    FilledVolume filled(records);
    // The two orders differ, so the check compares the total length of the names, not the names
    // one by one.
    if (readInNameOrder() != plainScan(filled.hostPath())) {
        state.SkipWithError("the plain scan does not read the same names");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(readInNameOrder());
    }
    // Timed apart from the loop above, five runs each; a ratio of 3 would mean the API takes three
    // times as long as the plain scan.
    double ours = fastestMs([] { benchmark::DoNotOptimize(readInNameOrder()); }, 5);
    double plain = fastestMs([&] { benchmark::DoNotOptimize(plainScan(filled.hostPath())); }, 5);
    state.counters["fastest_ms"] = ours;
    state.counters["plain_scan_ms"] = plain;
    state.counters["ratio_to_plain_scan"] = ours / plain;
}

void ReadTenThousandRecordsInNameOrder(benchmark::State& state) {
    readEveryRecordInNameOrder(state, 10'000);
}
BENCHMARK(ReadTenThousandRecordsInNameOrder)->Unit(benchmark::kMillisecond);

void ReadHundredThousandRecordsInNameOrder(benchmark::State& state) {
    readEveryRecordInNameOrder(state, 100'000);
}
BENCHMARK(ReadHundredThousandRecordsInNameOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
