/*
 * Starts a device for each test and feeds it scripted input, one step whenever its messages run
 * out. Steps run either from the queue's idle handler, inside a loop of the code under test, or
 * from pump. TearDown reports the steps that never ran, then stops the device.
 */
#include "testing/device_fixture.h"

#include "kernel/civil_time.h"
#include "runtime/device_runtime.h"
#include "user/message_queue.h"

namespace platform::testing {

// Counts the fields as they stand, with no time zone applied: 10:00:00 adds 36,000,000 ms to the
// day's start.
std::int64_t DeviceTest::localMs(int year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
               86'400'000 +
           hour * 3'600'000LL + minute * 60'000LL + second * 1000LL;
}

void DeviceTest::SetUp() {
    DeviceOptions options;
    options.root = root_.path();
    options.clock = std::make_unique<ManualClock>(localMs(2026, 12, 22, 10, 0, 0));
    std::string error;
    ASSERT_TRUE(startDevice(std::move(options), &error)) << error;
    user::queue().setIdleHandler([this] {
        if (script_.runNext()) {
            return true;
        }
        // A loop that waits with nothing left to do would wait for ever: end the test's loops.
        ADD_FAILURE() << "a message loop is waiting and the script has no steps left";
        PostQuitMessage(1);
        return true;
    });
}

void expectScriptRanOut(const Script& script) {
    EXPECT_EQ(script.left(), 0u) << "steps of the script never ran";
}

void DeviceTest::TearDown() {
    expectScriptRanOut(script_);
    stopDevice();
}

ManualClock& DeviceTest::clock() {
    // Relies on the clock SetUp installed; for another type the cast throws std::bad_cast.
    return dynamic_cast<ManualClock&>(deviceClock());
}

void DeviceTest::pump() {
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Steps still in the script stay there, and TearDown reports them as a failure.
            if (message.message == WM_QUIT) {
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // One step only, then the queue is drained again, so a step sees the effects of the one
        // before.
        if (!script_.runNext()) {
            // Work handed to the UI thread by the last step arrives on the next look.
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
                return;
            }
        }
    }
}

}  // namespace platform::testing
