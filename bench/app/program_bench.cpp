// The real program on a headless device holding no, 10 000 or 100 000 records: the time from
// starting its process until its control socket answers wait-idle (the main screen is shown
// and nothing is left to do), and the most memory that process held, from the operating
// system's accounting of the ended child. Beside it, in the same run, what the start is held
// to: a compact C read of the same file as a process of its own, from its start to its end.
// A child's peak as the kernel counts it is never below the peak of the process that started
// it, so this process keeps itself small (the records are written one at a time) and its own
// peak is printed beside the children's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../schedule_records.h"
#include "kernel/device_socket.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class PreparedDevice {
  public:
    explicit PreparedDevice(int records) {
        std::filesystem::create_directories(root() + "/ipsm/windows");
        std::ofstream out(schedule_files::hostPath(root()), std::ios::binary | std::ios::trunc);
        for (int i = 0; i < records; ++i) {
            ScheduleRecord r = benchmarkRecord(i);
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    std::string root() const { return dir_.path() + "/phone"; }
    std::string log() const { return dir_.path() + "/program.log"; }

  private:
    platform::testing::TempDir dir_;
};

struct ProgramRun {
    bool ready = false;
    Clock::duration toReady{};
    long peakKilobytes = 0;
    int status = 0;
};

std::vector<std::string> programEnvironment(const PreparedDevice& device) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("VANTRELO_", 0) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("VANTRELO_DEVICE=" + device.root());
    env.push_back("VANTRELO_DISPLAY=headless");
    return env;
}

// Starts `arguments[0]` with its output into `log`; its process id, or -1.
pid_t spawnWithLog(std::vector<std::string> arguments, std::vector<std::string> env,
                   const std::string& log) {
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : -1;
}

// Starts the program, asks its socket until it answers, ends it with SIGTERM (as the phone
// asks its window to close) and reaps it.
ProgramRun runProgramUntilReady(const PreparedDevice& device) {
    ProgramRun run;
    std::string socket = device.root() + "/run/automation.sock";
    auto started = Clock::now();
    pid_t pid = spawnWithLog({PROGRAM}, programEnvironment(device), device.log());
    if (pid < 0) {
        return run;
    }
    auto deadline = started + std::chrono::seconds(20);
    while (Clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0) {
        std::string reply;
        if (platform::deviceSocketRequest(socket, "wait-idle", 10'000, &reply) ==
                platform::RequestOutcome::Answered &&
            reply == "ok\n") {
            run.toReady = Clock::now() - started;
            run.ready = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGTERM);
    rusage usage{};
    if (wait4(pid, &run.status, 0, &usage) == pid) {
        run.peakKilobytes = usage.ru_maxrss;
    }
    return run;
}

// Runs the compact read of the device's schedule file to its end.
ProgramRun runCompactRead(const PreparedDevice& device) {
    ProgramRun run;
    auto started = Clock::now();
    pid_t pid = spawnWithLog({COMPACT_READ, schedule_files::hostPath(device.root())},
                             programEnvironment(device), device.log());
    rusage usage{};
    if (pid >= 0 && wait4(pid, &run.status, 0, &usage) == pid) {
        run.toReady = Clock::now() - started;
        run.ready = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
        run.peakKilobytes = usage.ru_maxrss;
    }
    return run;
}

long ownPeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string lastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) {
        last = line;
    }
    return last;
}

void ProgramReadyOnRecords(benchmark::State& state) {
    PreparedDevice device(static_cast<int>(state.range(0)));
    long peak = 0;
    for (auto _ : state) {
        ProgramRun run = runProgramUntilReady(device);
        if (!run.ready || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 2) {
            std::string why =
                "the program did not come up and end as asked: " + lastLine(device.log());
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(run.toReady).count());
        peak = std::max(peak, run.peakKilobytes);
    }
    long own = ownPeakKilobytes();
    if (peak <= own) {
        state.SkipWithError("this process's own memory hides the program's");
    }
    state.counters["program_peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["bench_process_peak_MB"] = static_cast<double>(own) / 1024.0;
}
BENCHMARK(ProgramReadyOnRecords)
    ->ArgName("records")
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The reference of the program's start: the same file read once by a compact C program.
void ReferenceCompactReadOnRecords(benchmark::State& state) {
    PreparedDevice device(static_cast<int>(state.range(0)));
    long peak = 0;
    for (auto _ : state) {
        ProgramRun run = runCompactRead(device);
        if (!run.ready || lastLine(device.log()) != std::to_string(state.range(0))) {
            state.SkipWithError("the compact read did not read every record");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(run.toReady).count());
        peak = std::max(peak, run.peakKilobytes);
    }
    state.counters["reference_peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["bench_process_peak_MB"] = static_cast<double>(ownPeakKilobytes()) / 1024.0;
}
BENCHMARK(ReferenceCompactReadOnRecords)
    ->ArgName("records")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
