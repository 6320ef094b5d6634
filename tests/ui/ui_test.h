// The fixture of the screen-framework tests: a device with the program's resources bound to
// the module and the common controls registered.
#pragma once

#include "platform/controls.h"
#include "resources/resource_table.h"
#include "testing/device_fixture.h"
#include "ui/app_module.h"

class UiTest : public platform::testing::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        appModule().init(RegisterModuleResources(resources::programResources()));
        INITCOMMONCONTROLSEX controls{8, 0x133};
        InitCommonControlsEx(&controls);
    }
    void TearDown() override {
        appModule().term();
        DeviceTest::TearDown();
    }
};
