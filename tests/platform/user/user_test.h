// The fixture of the window-manager tests: a device with the recorder class registered.
#pragma once

#include "recorder.h"
#include "testing/device_fixture.h"

namespace platform::testing {

class UserTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Recorder::registerClass();
    }
    Recorder& recorder() { return Recorder::instance(); }
};

}  // namespace platform::testing
