// The phone book at 10 000 contacts: importing them, and enumerating them in name order
// through ContactDatabase next to a plain SQLite query of the same rows in the same order.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

#include "contacts/contact_database.h"
#include "phonebook/importer.h"
#include "testing/scoped_device.h"

namespace {

constexpr int kContacts = 10'000;

std::vector<vcard::Card> cards() {
    std::vector<vcard::Card> out;
    const char* first[] = {"Ada", "bruno", "Clara", "dario", "Élin", "Farid", "greta", "Henrik"};
    for (int i = 0; i < kContacts; ++i) {
        std::string name = std::string(first[i % 8]) + " " + std::to_string((i * 7919) % kContacts);
        out.push_back({name, "+49170" + std::to_string(i), {i % 3 ? "Work" : "Family"}});
    }
    return out;
}

void ImportTenThousandContacts(benchmark::State& state) {
    auto all = cards();
    for (auto _ : state) {
        state.PauseTiming();
        {
            platform::testing::ScopedDevice device;
            std::string error;
            auto book = phonebook::PhoneBook::open(&error);
            state.ResumeTiming();
            auto result = phonebook::importCards(*book, all, nullptr);
            benchmark::DoNotOptimize(result.added);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(ImportTenThousandContacts)->Unit(benchmark::kMillisecond);

// One card naming N groups, read from its text and imported: the work should grow with N,
// not with N squared (the complexity line says which).
void ImportOneCardWithManyCategories(benchmark::State& state) {
    std::string text = "BEGIN:VCARD\nVERSION:3.0\nFN:Many Groups\nTEL;TYPE=CELL:0170\nCATEGORIES:";
    for (int64_t i = 0; i < state.range(0); ++i) {
        text += (i ? ",Group " : "Group ") + std::to_string(i);
    }
    text += "\nEND:VCARD\n";
    for (auto _ : state) {
        state.PauseTiming();
        {
            platform::testing::ScopedDevice device;
            std::string error;
            auto book = phonebook::PhoneBook::open(&error);
            state.ResumeTiming();
            auto cards = vcard::read(text);
            auto result = phonebook::importCards(*book, cards.cards, nullptr);
            benchmark::DoNotOptimize(result.added);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ImportOneCardWithManyCategories)
    ->Arg(1'000)
    ->Arg(4'000)
    ->Arg(16'000)
    ->Arg(64'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

class FilledPhoneBook {
  public:
    FilledPhoneBook() {
        std::string error;
        auto book = phonebook::PhoneBook::open(&error);
        phonebook::importCards(*book, cards(), nullptr);
    }
    platform::testing::ScopedDevice device;
};

size_t enumerateWithContactDatabase() {
    ContactDatabase contacts;
    contacts.mountVolume(u"\\IPSM\\mxip_initdb.vol");
    contacts.setName(u"Contacts Database");
    contacts.openSorted(phonebook::kContactName);
    size_t characters = 0;
    while (contacts.currentOid() != 0) {
        CEPROPVAL* record = contacts.readNext();
        for (WORD i = 0; record && i < contacts.propertyCount(); ++i) {
            if (record[i].propid == phonebook::kContactName) {
                characters += record[i].val.lpwstr[0] != 0;
            }
        }
        contacts.releaseRecord();
    }
    contacts.close();
    contacts.unmount();
    return characters;
}

// The same rows in the same order straight from SQLite.
size_t enumerateWithPlainQuery(sqlite3* db) {
    const char* sql =
        "SELECT p.id, p.value FROM records r JOIN properties p ON p.record = r.row "
        "WHERE r.database = (SELECT row FROM databases WHERE name = 'Contacts Database') "
        "ORDER BY (SELECT value FROM properties WHERE record = r.row AND id = ?1) COLLATE NOCASE, "
        "r.row, p.position";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, phonebook::kContactName);
    size_t characters = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (sqlite3_column_int64(s, 0) == phonebook::kContactName) {
            characters += sqlite3_column_bytes16(s, 1) > 0;
        }
    }
    sqlite3_finalize(s);
    return characters;
}

double secondsOf(const std::function<void()>& work, int times) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) {
        work();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

void EnumerateTenThousandByName(benchmark::State& state) {
    FilledPhoneBook filled;
    sqlite3* db = nullptr;
    sqlite3_open((filled.device.root() + "/ipsm/mxip_initdb.vol").c_str(), &db);
    size_t seen = 0;
    for (auto _ : state) {
        seen = enumerateWithContactDatabase();
    }
    if (seen != kContacts) {
        state.SkipWithError("not every contact was read");
    }
    double ours = secondsOf([] { enumerateWithContactDatabase(); }, 5);
    double plain = secondsOf([db] { enumerateWithPlainQuery(db); }, 5);
    state.counters["plain_query_ms"] = plain * 1000;
    state.counters["ratio_to_plain_query"] = ours / plain;
    sqlite3_close(db);
}
BENCHMARK(EnumerateTenThousandByName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
