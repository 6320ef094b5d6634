// The recipient picker on a full phone book (10 000 contacts in 100 groups, 250 SIM entries):
// opening it until its first frame is shown (headless), adding the members of 20 checked
// groups, one search key, and a repaint of the rows in view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "contacts/contact_sources.h"
#include "phonebook/importer.h"
#include "platform/controls.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "screens/picker/keypad_search.h"
#include "screens/picker/recipient_picker_dialog.h"
#include "testing/scoped_device.h"
#include "ui/table_cells.h"
#include "user/message_queue.h"

namespace {

constexpr int kContacts = 10'000;
constexpr int kGroups = 100;
constexpr int kSimEntries = 250;

std::string groupName(int g) {
    return "Group " + std::to_string(100 + g).substr(1);
}

// Every contact in two groups, so that each group has about 200 members.
std::vector<vcard::Card> cards() {
    std::vector<vcard::Card> out;
    const char* first[] = {"Ada", "bruno", "Clara", "dario", "Élin", "Farid", "greta", "Henrik"};
    for (int i = 0; i < kContacts; ++i) {
        std::string name = std::string(first[i % 8]) + " " + std::to_string((i * 7919) % kContacts);
        out.push_back({name,
                       "+49170" + std::to_string(i),
                       {groupName(i % kGroups), groupName((i * 7 + 3) % kGroups)}});
    }
    return out;
}

class PhoneBookDevice {
  public:
    PhoneBookDevice() {
        std::string error;
        {
            auto book = phonebook::PhoneBook::open(&error);
            phonebook::importCards(*book, cards(), nullptr);
            for (int i = 0; i < kSimEntries; ++i) {
                std::u16string number = u"+4417000";
                for (char c : std::to_string(i)) {
                    number += static_cast<char16_t>(c);
                }
                book->addSimEntry({u"SIM entry " + number, number});
            }
        }
        INITCOMMONCONTROLSEX controls{8, 0x133};
        InitCommonControlsEx(&controls);
        appModule().init(RegisterModuleResources(resources::programResources()));
        owner = CreateWindowExW(0, u"STATIC", u"New Schedule", WS_POPUP | WS_VISIBLE, 0, 20, 176,
                                180, nullptr, nullptr, nullptr, nullptr);
        recipients.createList(owner, RECT{0, 0, 176, 100}, u"", WS_CHILD | LVS_REPORT, 0,
                              IDC_RECIPIENT_LIST, nullptr);
    }
    ~PhoneBookDevice() {
        DestroyWindow(owner);
        appModule().term();
    }

    // Runs the picker; `whenShown` runs once its first frame is out (the loop is idle).
    void run(PickMode mode, const std::function<void(RecipientPickerDialog&)>& whenShown) {
        RecipientPickerDialog picker(mode, recipients, 0, appModule().instance());
        platform::user::queue().setIdleHandler([&] {
            whenShown(picker);
            PostMessageW(picker.window, WM_COMMAND, IDM_PICKER_CANCEL, 0);
            platform::user::queue().setIdleHandler(nullptr);
            return true;
        });
        runModal(&picker, IDD_RECIPIENT_PICKER, owner, 0);
    }

    platform::testing::ScopedDevice device;
    HWND owner = nullptr;
    ListControl recipients;
};

void OpenOnTenThousandContactsUntilTheFirstFrame(benchmark::State& state) {
    PhoneBookDevice device;
    int candidates = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration shown{};
        device.run(PickMode::Individual, [&](RecipientPickerDialog& picker) {
            shown = std::chrono::steady_clock::now() - started;
            candidates = picker.candidateList.rowCount();
        });
        state.SetIterationTime(std::chrono::duration<double>(shown).count());
    }
    state.counters["candidates"] = candidates;
}
BENCHMARK(OpenOnTenThousandContactsUntilTheFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void AddTheMembersOfTwentyCheckedGroups(benchmark::State& state) {
    PhoneBookDevice device;
    int added = 0;
    device.run(PickMode::Group, [&](RecipientPickerDialog& picker) {
        for (int row = 0; row < kGroups; row += kGroups / 20) {
            picker.candidateList.setCheck(row, true);
        }
        for (auto _ : state) {
            state.PauseTiming();
            SendMessageW(device.recipients.window, LVM_DELETEALLITEMS, 0, 0);
            state.ResumeTiming();
            expandCheckedGroups(picker.candidateList, 0, device.recipients);
        }
        added = device.recipients.rowCount();
    });
    state.counters["recipients"] = added;
}
BENCHMARK(AddTheMembersOfTwentyCheckedGroups)->Unit(benchmark::kMillisecond);

void pressKey(RecipientPickerDialog& picker, UINT key) {
    SendMessageW(picker.matchList.window, WM_KEYDOWN, key, 0);
}

void releaseBack(RecipientPickerDialog& picker) {
    SendMessageW(picker.window, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_TBACK));
}

// The names matched the same way straight from a vector, without a list control around them.
double plainLoopMs(const std::vector<std::u16string>& names, LPCWSTR search, int* matched) {
    constexpr int kRounds = 20;
    auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        *matched = 0;
        for (const auto& name : names) {
            WCHAR text[kSearchLength + 1], position[kMatchPositionRoom];
            *matched += matchName(name.c_str(), search, text, position);
        }
        benchmark::DoNotOptimize(*matched);
    }
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    return took.count() / kRounds;
}

// The key '2' matches nearly every name: the filter writes the cells of almost every row.
void OneSearchKeyOverTenThousandCandidates(benchmark::State& state) {
    PhoneBookDevice device;
    int shown = 0, matched = 0, keys = 0;
    double plain = 0;
    std::chrono::duration<double, std::milli> keyTime{};
    device.run(PickMode::Individual, [&](RecipientPickerDialog& picker) {
        std::vector<std::u16string> names;
        for (int i = 0; i < picker.candidateList.rowCount(); ++i) {
            WCHAR name[55];
            readCell(picker.candidateList.window, i, 0, name, 54);
            names.emplace_back(name);
        }
        for (auto _ : state) {
            auto started = std::chrono::steady_clock::now();
            pressKey(picker, '2');
            keyTime += std::chrono::steady_clock::now() - started;
            ++keys;
            state.PauseTiming();
            shown = picker.matchList.rowCount();
            releaseBack(picker);
            state.ResumeTiming();
        }
        plain = plainLoopMs(names, u"2", &matched);
    });
    state.counters["shown"] = shown;
    state.counters["plain_loop_ms"] = plain;
    state.counters["matched_in_loop"] = matched;
    state.counters["ratio_to_plain_loop"] = keys ? keyTime.count() / keys / plain : 0;
}
BENCHMARK(OneSearchKeyOverTenThousandCandidates)->Unit(benchmark::kMillisecond);

void RepaintTheRowsInViewWhileSearching(benchmark::State& state) {
    PhoneBookDevice device;
    device.run(PickMode::Individual, [&](RecipientPickerDialog& picker) {
        pressKey(picker, '2');
        for (auto _ : state) {
            InvalidateRect(picker.matchList.window, nullptr, TRUE);
            UpdateWindow(picker.matchList.window);
        }
    });
}
BENCHMARK(RepaintTheRowsInViewWhileSearching)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
