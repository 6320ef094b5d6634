// The recipient picker on a full phone book (10 000 contacts in 100 groups, 250 SIM entries):
// opening it until its first frame is shown (headless), and adding the members of 20 checked
// groups.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "contacts/contact_sources.h"
#include "phonebook/importer.h"
#include "platform/commctrl.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "screens/picker/recipient_picker_dialog.h"
#include "testing/scoped_device.h"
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

}  // namespace

BENCHMARK_MAIN();
