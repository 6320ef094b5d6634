// The phone book at 10 000 and 100 000 contacts: importing them, and enumerating them in name
// order through ContactDatabase next to a plain SQLite query of the same rows in the same
// order.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact_database.h"
#include "phonebook/importer.h"
#include "testing/scoped_device.h"

namespace {

constexpr int kContacts = 10'000;

std::vector<vcard::Card> cards(int contacts = kContacts) {
    std::vector<vcard::Card> out;
    const char* first[] = {"Ada", "bruno", "Clara", "dario", "Élin", "Farid", "greta", "Henrik"};
    for (int i = 0; i < contacts; ++i) {
        std::string name = std::string(first[i % 8]) + " " + std::to_string((i * 7919) % contacts);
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
    explicit FilledPhoneBook(int contacts) {
        std::string error;
        auto book = phonebook::PhoneBook::open(&error);
        phonebook::importCards(*book, cards(contacts), nullptr);
    }
    platform::testing::ScopedDevice device;
};

// Every contact's name through ContactDatabase, in the database's name order.
template <class Visit>
void enumerateWithContactDatabase(Visit visit) {
    ContactDatabase contacts;
    contacts.mountVolume(u"\\IPSM\\mxip_initdb.vol");
    contacts.setName(u"Contacts Database");
    contacts.openSorted(phonebook::kContactName);
    while (contacts.currentOid() != 0) {
        CEPROPVAL* record = contacts.readNext();
        for (WORD i = 0; record && i < contacts.propertyCount(); ++i) {
            if (record[i].propid == phonebook::kContactName) {
                visit(std::u16string_view(record[i].val.lpwstr));
            }
        }
        contacts.releaseRecord();
    }
    contacts.close();
    contacts.unmount();
}

// The same rows in the same order straight from SQLite: one statement that walks the name
// index the database keeps (its sort key folds case and accents), each record's properties
// joined in their stored order.
template <class Visit>
void enumerateWithPlainQuery(sqlite3* db, Visit visit) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT p.id, p.value FROM databases d "
                       "JOIN records r ON r.database = d.row "
                       "JOIN properties k ON k.record = r.row AND k.id = ?1 "
                       "JOIN properties p ON p.record = r.row "
                       "WHERE d.name = 'Contacts Database' "
                       "ORDER BY k.sortkey, k.record, p.position",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, phonebook::kContactName);
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (sqlite3_column_int64(s, 0) == phonebook::kContactName) {
            auto* text = static_cast<const char16_t*>(sqlite3_column_text16(s, 1));
            visit(std::u16string_view(text, static_cast<size_t>(sqlite3_column_bytes16(s, 1)) / 2));
        }
    }
    sqlite3_finalize(s);
}

// The fastest of `times` runs: both sides of a ratio measured alike on a busy machine.
double secondsOf(const std::function<void()>& work, int times) {
    double fastest = 0;
    for (int i = 0; i < times; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fastest = i == 0 ? seconds : std::min(fastest, seconds);
    }
    return fastest;
}

void enumerateByName(benchmark::State& state, int contacts) {
    FilledPhoneBook filled(contacts);
    sqlite3* db = nullptr;
    sqlite3_open((filled.device.root() + "/ipsm/mxip_initdb.vol").c_str(), &db);
    // The reference is only one if it reads the same names in the same order.
    std::vector<std::u16string> ours, plain;
    enumerateWithContactDatabase([&](std::u16string_view name) { ours.emplace_back(name); });
    enumerateWithPlainQuery(db, [&](std::u16string_view name) { plain.emplace_back(name); });
    if (ours.size() != static_cast<size_t>(contacts) || ours != plain) {
        state.SkipWithError("the plain query does not read the database's rows in its order");
    }
    size_t characters = 0;
    auto count = [&characters](std::u16string_view name) { characters += name.size(); };
    for (auto _ : state) {
        enumerateWithContactDatabase(count);
    }
    benchmark::DoNotOptimize(characters);
    double oursSeconds = secondsOf([&] { enumerateWithContactDatabase(count); }, 5);
    double plainSeconds = secondsOf([&] { enumerateWithPlainQuery(db, count); }, 5);
    benchmark::DoNotOptimize(characters);
    state.counters["plain_query_ms"] = plainSeconds * 1000;
    state.counters["ratio_to_plain_query"] = oursSeconds / plainSeconds;
    sqlite3_close(db);
}

void EnumerateTenThousandByName(benchmark::State& state) {
    enumerateByName(state, 10'000);
}
BENCHMARK(EnumerateTenThousandByName)->Unit(benchmark::kMillisecond);

void EnumerateHundredThousandByName(benchmark::State& state) {
    enumerateByName(state, 100'000);
}
BENCHMARK(EnumerateHundredThousandByName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
