// A device for one test: a fresh device root in a temporary directory, a manual clock at
// 2026-12-22 10:00:00, and a script of input that runs whenever a message loop is idle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/device_clock.h"
#include "testing/script.h"
#include "testing/temp_dir.h"

namespace platform::testing {

// Adds a failure when steps of the script never ran: a screen that ended early skipped the
// checks inside its later steps.
void expectScriptRanOut(const Script& script);

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& deviceRoot() const { return root_.path(); }
    ManualClock& clock();
    Script& script() { return script_; }

    // Dispatches until no message is left and the script has run out, without blocking.
    void pump();

    static std::int64_t localMs(int year, int month, int day, int hour, int minute, int second);

  private:
    TempDir root_;
    Script script_;
};

}  // namespace platform::testing
