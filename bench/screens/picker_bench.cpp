// The recipient picker on a full phone book (10 000 or 100 000 contacts in 100 groups, and
// 250 SIM entries): opening it until its first frame is shown (headless) beside reading the
// same candidates from the databases alone, adding the members of 20 checked groups, one
// search key beside the same names matched in a plain loop, and a repaint of the rows in view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "../fastest_run.h"
#include "contacts/contact_sources.h"
#include "phonebook/importer.h"
#include "platform/controls.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "screens/picker/keypad_search.h"
#include "screens/picker/recipient_picker_dialog.h"
#include "testing/scoped_device.h"
#include "testing/temp_dir.h"
#include "user/message_queue.h"

namespace {

constexpr int kGroups = 100;
constexpr int kSimEntries = 250;

std::string groupName(int g) {
    return "Group " + std::to_string(100 + g).substr(1);
}

// Every contact in two groups, so that each group has about 2% of the contacts.
std::vector<vcard::Card> cards(int contacts) {
    std::vector<vcard::Card> out;
    const char* first[] = {"Ada", "bruno", "Clara", "dario", "Élin", "Farid", "greta", "Henrik"};
    for (int i = 0; i < contacts; ++i) {
        std::string name = std::string(first[i % 8]) + " " + std::to_string((i * 7919) % contacts);
        out.push_back({name,
                       "+49170" + std::to_string(i),
                       {groupName(i % kGroups), groupName((i * 7 + 3) % kGroups)}});
    }
    return out;
}

void fillPhoneBook(int contacts) {
    std::string error;
    auto book = phonebook::PhoneBook::open(&error);
    phonebook::importCards(*book, cards(contacts), nullptr);
    for (int i = 0; i < kSimEntries; ++i) {
        std::u16string number = u"+4417000";
        for (char c : std::to_string(i)) {
            number += static_cast<char16_t>(c);
        }
        book->addSimEntry({u"SIM entry " + number, number});
    }
}

// The volumes of each size are imported once and copied into every device that wants them.
void copyPhoneBook(int contacts, const std::string& root) {
    static std::map<int, std::unique_ptr<platform::testing::TempDir>> filled;
    namespace fs = std::filesystem;
    auto& copy = filled[contacts];
    if (!copy) {
        copy = std::make_unique<platform::testing::TempDir>();
        fillPhoneBook(contacts);
        fs::copy(root + "/ipsm", copy->path() + "/ipsm", fs::copy_options::recursive);
        return;
    }
    fs::remove_all(root + "/ipsm");
    fs::copy(copy->path() + "/ipsm", root + "/ipsm", fs::copy_options::recursive);
}

class PhoneBookDevice {
  public:
    explicit PhoneBookDevice(int contacts) {
        copyPhoneBook(contacts, device.root());
        INITCOMMONCONTROLSEX controls{8, 0x133};
        InitCommonControlsEx(&controls);
        appModule().init(RegisterModuleResources(resources::programResources()));
        owner = CreateWindowExW(0, u"STATIC", u"New Schedule", WS_POPUP | WS_VISIBLE, 0, 20, 176,
                                180, nullptr, nullptr, nullptr, nullptr);
    }
    ~PhoneBookDevice() {
        DestroyWindow(owner);
        appModule().term();
    }

    // Runs the picker; `whenShown` runs once its first frame is out (the loop is idle).
    void run(PickMode mode, const std::function<void(RecipientPickerDialog&)>& whenShown) {
        RecipientPickerDialog picker(mode, appModule().instance());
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
};

// The open as a person sees it, from the menu's choice until the first frame is out; beside
// it, the same candidates read from the databases without a screen around them.
void openUntilTheFirstFrame(benchmark::State& state, int contacts) {
    PhoneBookDevice device(contacts);
    int candidates = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration shown{};
        device.run(PickMode::Individual, [&](RecipientPickerDialog& picker) {
            shown = std::chrono::steady_clock::now() - started;
            candidates = picker.model.candidateCount();
        });
        state.SetIterationTime(std::chrono::duration<double>(shown).count());
    }
    state.counters["candidates"] = candidates;
    state.counters["read_alone_ms"] =
        fastestMs([] { benchmark::DoNotOptimize(loadCandidates(PickMode::Individual).size()); }, 5);
}

void OpenOnTenThousandContactsUntilTheFirstFrame(benchmark::State& state) {
    openUntilTheFirstFrame(state, 10'000);
}
BENCHMARK(OpenOnTenThousandContactsUntilTheFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void OpenOnHundredThousandContactsUntilTheFirstFrame(benchmark::State& state) {
    openUntilTheFirstFrame(state, 100'000);
}
BENCHMARK(OpenOnHundredThousandContactsUntilTheFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void AddTheMembersOfTwentyCheckedGroups(benchmark::State& state) {
    PhoneBookDevice device(10'000);
    size_t added = 0;
    device.run(PickMode::Group, [&](RecipientPickerDialog& picker) {
        std::vector<int> groups;
        for (int row = 0; row < kGroups; row += kGroups / 20) {
            groups.push_back(picker.model.candidate(row).groupNumber);
        }
        for (auto _ : state) {
            added = membersOfGroups(groups).size();
        }
    });
    state.counters["recipients"] = static_cast<double>(added);
}
BENCHMARK(AddTheMembersOfTwentyCheckedGroups)->Unit(benchmark::kMillisecond);

void pressKey(RecipientPickerDialog& picker, UINT key) {
    SendMessageW(picker.matchList.window, WM_KEYDOWN, key, 0);
}

void releaseBack(RecipientPickerDialog& picker) {
    SendMessageW(picker.window, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_TBACK));
}

// The names matched the same way straight from a vector, without a screen around them.
double plainLoopMs(const std::vector<std::u16string>& names, LPCWSTR search, int* matched) {
    return fastestMs(
        [&] {
            *matched = 0;
            for (const auto& name : names) {
                WCHAR text[kSearchLength + 1], position[kMatchPositionRoom];
                *matched += matchName(name.c_str(), search, text, position);
            }
            benchmark::DoNotOptimize(*matched);
        },
        20);
}

// The search text as the keypad types it: '*' and '#' on their own keys.
UINT virtualKeyOf(char16_t c) {
    return c == u'*' ? VK_TSTAR : c == u'#' ? VK_TPOUND : static_cast<UINT>(c);
}

// One key after the keys `before` (Back for an empty `key`): the time from the key to the
// filtered view (the repaint that follows is the repaint's benchmark), beside the plain loop
// over the same names for the search it leaves.
void oneSearchKey(benchmark::State& state, int contacts, const std::u16string& before,
                  const std::u16string& key) {
    PhoneBookDevice device(contacts);
    int shown = 0, matched = 0, keys = 0;
    double plain = 0;
    std::chrono::duration<double, std::milli> keyTime{};
    device.run(PickMode::Individual, [&](RecipientPickerDialog& picker) {
        std::vector<std::u16string> names;
        for (int i = 0; i < picker.model.candidateCount(); ++i) {
            names.emplace_back(picker.model.shownName(i));
        }
        for (char16_t earlier : before) {
            pressKey(picker, virtualKeyOf(earlier));
        }
        for (auto _ : state) {
            auto started = std::chrono::steady_clock::now();
            if (key.empty()) {
                releaseBack(picker);
            } else {
                pressKey(picker, virtualKeyOf(key[0]));
            }
            keyTime += std::chrono::steady_clock::now() - started;
            ++keys;
            state.PauseTiming();
            shown = picker.model.viewCount();
            if (key.empty()) {
                pressKey(picker, virtualKeyOf(before.back()));
            } else {
                releaseBack(picker);
            }
            state.ResumeTiming();
        }
        const std::u16string search =
            key.empty() ? before.substr(0, before.size() - 1) : before + key;
        plain = plainLoopMs(names, search.c_str(), &matched);
    });
    state.counters["shown"] = shown;
    state.counters["plain_loop_ms"] = plain;
    state.counters["matched_in_loop"] = matched;
    state.counters["ratio_to_plain_loop"] = keys ? keyTime.count() / keys / plain : 0;
}

// The key '2' matches nearly every name: the filter writes nearly every view row.
void OneSearchKeyOverTenThousandCandidates(benchmark::State& state) {
    oneSearchKey(state, 10'000, u"", u"2");
}
BENCHMARK(OneSearchKeyOverTenThousandCandidates)->Unit(benchmark::kMillisecond);

// A key that matches nearly every name, one that matches a few of those, one on no letter
// of any name (the no-match line), and Back from the few to nearly every name again.
void OneSearchKeyOverHundredThousandCandidates(benchmark::State& state) {
    const struct {
        const char16_t* before;
        const char16_t* key;
        const char* label;
    } cases[] = {{u"", u"2", "2"},
                 {u"2", u"3", "2 then 3"},
                 {u"", u"1", "1"},
                 {u"23", u"", "2 3 then Back"}};
    const auto& c = cases[state.range(0)];
    state.SetLabel(c.label);
    oneSearchKey(state, 100'000, c.before, c.key);
}
BENCHMARK(OneSearchKeyOverHundredThousandCandidates)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

void RepaintTheRowsInViewWhileSearching(benchmark::State& state) {
    PhoneBookDevice device(10'000);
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
