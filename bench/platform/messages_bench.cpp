// The cost of a message: SendMessageW to a window procedure and a post-and-dispatch cycle,
// each next to a plain virtual call so the ratio is printed with the result. The virtual
// call goes to a class defined in another file, so it is a real indirect call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "opaque_handler.h"
#include "platform/user.h"
#include "testing/scoped_device.h"

namespace {

LRESULT countingProcedure(HWND, UINT message, WPARAM wParam, LPARAM) {
    return message == WM_USER ? static_cast<LRESULT>(wParam) + 1 : 0;
}

// The fastest of ten runs of a million calls: on a busy machine a single run mostly
// measures the other processes.
double virtualCallNs() {
    static double measured = [] {
        std::unique_ptr<Handler> target = makeCountingHandler();
        constexpr int kCalls = 1'000'000;
        double fastest = 0;
        for (int run = 0; run < 10; ++run) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kCalls; ++i) {
                benchmark::DoNotOptimize(target->handle(WM_USER, static_cast<WPARAM>(i)));
            }
            double ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                    .count() /
                kCalls;
            fastest = run == 0 ? ns : std::min(fastest, ns);
        }
        return fastest;
    }();
    return measured;
}

// A device with one window whose procedure answers WM_USER.
class Device {
  public:
    Device() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = countingProcedure;
        wc.lpszClassName = u"bench";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, u"bench", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    HWND window = nullptr;

  private:
    platform::testing::ScopedDevice device_;
};

// How many plain virtual calls one iteration of the loop costs.
void reportRatio(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["virtual_calls"] = ns / virtualCallNs();
}

void SendMessageToProcedure(benchmark::State& state) {
    Device device;
    WPARAM i = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SendMessageW(device.window, WM_USER, i++, 0));
    }
    reportRatio(state, start);
}
BENCHMARK(SendMessageToProcedure);

void PostAndDispatch(benchmark::State& state) {
    Device device;
    MSG message;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        PostMessageW(device.window, WM_USER, 1, 0);
        PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
        benchmark::DoNotOptimize(DispatchMessageW(&message));
    }
    reportRatio(state, start);
}
BENCHMARK(PostAndDispatch);

void VirtualCall(benchmark::State& state) {
    std::unique_ptr<Handler> target = makeCountingHandler();
    WPARAM i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target->handle(WM_USER, i++));
    }
}
BENCHMARK(VirtualCall);

}  // namespace

BENCHMARK_MAIN();
