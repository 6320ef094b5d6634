// The round trip of one key through the real program on a headless device, from the request
// on its control socket to the answer that the key was handled: while a send waits on an
// SMPP gateway that holds its answer, and beside it, in the same run, with nothing being sent.
// The gateway is the npm package the tests run (scripts/install-smpp-peer.sh puts it into
// the build).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../tests/schedule/schedule_files.h"
#include "kernel/device_socket.h"
#include "testing/child_process.h"
#include "testing/device_tool.h"
#include "testing/smpp_peer.h"
#include "testing/temp_dir.h"

namespace {

using platform::testing::SmppPeer;

constexpr int kRows = 40;

// The program on a device of its own holding kRows future schedules; with `sendWaiting`, one
// more is due in the clock's first minute and goes to a gateway that never answers it.
class ProgramAtWork {
  public:
    explicit ProgramAtWork(bool sendWaiting) : peer_("held") {
        std::vector<ScheduleRecord> records;
        if (sendWaiting) {
            records.push_back(schedule_files::record(u"Due", u"+4915100", u"202612221001",
                                                     u"held by the gateway"));
        }
        for (int i = 0; i < kRows; ++i) {
            records.push_back(schedule_files::record(u"Later", u"+4915101", u"202701011200",
                                                     u"not due for days"));
        }
        schedule_files::write(root(), records);
        platform::testing::ChildProcess::Options options;
        options.arguments = {PROGRAM};
        options.environment = {"VANTRELO_DISPLAY=headless",
                               "VANTRELO_DEVICE=" + root(),
                               "VANTRELO_CLOCK=2026-12-22T10:01:00",
                               "VANTRELO_SMS_PROVIDER=smpp",
                               "VANTRELO_SMPP_HOST=127.0.0.1",
                               "VANTRELO_SMPP_PORT=" + std::to_string(peer_.port()),
                               "VANTRELO_SMS_TIMEOUT=600"};
        options.mergeErrors = true;
        program_ = std::make_unique<platform::testing::ChildProcess>(options);
        ready_ = platform::testing::waitForDeviceProgram(TOOL, root()) &&
                 (!sendWaiting || peer_.nextNamed("submit", 60000));
    }
    ~ProgramAtWork() {
        program_->sendSignal(SIGTERM);
        program_->wait();
    }
    bool ready() const { return ready_ && peer_.listening(); }
    std::string socket() const { return root() + "/run/automation.sock"; }

  private:
    std::string root() const { return dir_.path() + "/phone"; }

    platform::testing::TempDir dir_;
    SmppPeer peer_;
    std::unique_ptr<platform::testing::ChildProcess> program_;
    bool ready_ = false;
};

void KeyRoundTrip(benchmark::State& state, bool sendWaiting) {
    if (auto missing = SmppPeer::unavailable()) {
        state.SkipWithError(missing->c_str());
        return;
    }
    ProgramAtWork program(sendWaiting);
    if (!program.ready()) {
        state.SkipWithError("the program did not come up, or its send did not reach the gateway");
        return;
    }
    std::string socket = program.socket();
    bool down = true;
    for (auto _ : state) {
        std::string reply;
        // Down and up in turn, so that every key moves the selection.
        if (platform::deviceSocketRequest(socket, down ? "key down" : "key up", 10'000, &reply) !=
                platform::RequestOutcome::Answered ||
            reply != "ok\n") {
            state.SkipWithError(("the key was not answered: " + reply).c_str());
            break;
        }
        down = !down;
    }
}

void KeyRoundTripWhileASendWaits(benchmark::State& state) {
    KeyRoundTrip(state, true);
}
BENCHMARK(KeyRoundTripWhileASendWaits)->Unit(benchmark::kMicrosecond);

// The reference: the same program and keys with no send under way.
void ReferenceKeyRoundTripWithNothingSent(benchmark::State& state) {
    KeyRoundTrip(state, false);
}
BENCHMARK(ReferenceKeyRoundTripWithNothingSent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
