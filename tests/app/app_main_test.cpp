// appMain in the test's own process: exit codes, the second start, and what the main screen
// object releases when it goes.
#include "app/app_main.h"

#include <gtest/gtest.h>

#include "gdi/objects.h"
#include "platform/kernel.h"
#include "resources/resource_table.h"
#include "runtime/close_request.h"
#include "testing/device_fixture.h"

namespace {

class AppMainTest : public platform::testing::DeviceTest {
  protected:
    HINSTANCE program() { return RegisterModuleResources(resources::programResources()); }
    void startTwice(const char16_t* caption, bool broughtForward);
};

TEST_F(AppMainTest, TheCloseRequestEndsTheMainScreenWithTwo) {
    script().then([] { platform::requestClose(); });
    EXPECT_EQ(appMain(program(), nullptr, nullptr, 0), 2);
}

TEST_F(AppMainTest, WithoutItsTemplateTheMainScreenCannotBeMadeAndTheCodeIsMinusOne) {
    static constexpr ResourceTable kNothing{nullptr, 0};
    EXPECT_EQ(appMain(RegisterModuleResources(&kNothing), nullptr, nullptr, 0), -1);
}

// The first copy runs with `caption`, minimised; a second start ends with 0 and brings the
// first forward when it finds its window (the mutex lives as long as this device, so one
// first copy per test).
void AppMainTest::startTwice(const char16_t* caption, bool broughtForward) {
    HINSTANCE instance = program();
    int second = -5;
    bool restored = false;
    HWND main = nullptr;
    script().then([&] {
        main = GetActiveWindow();
        SetWindowTextW(main, caption);
        ShowWindow(main, SW_MINIMIZE);
    });
    script().then([&] {
        second = appMain(instance, nullptr, nullptr, 0);
        restored = !IsIconic(main) && GetForegroundWindow() == main;
    });
    script().then([] { platform::requestClose(); });
    EXPECT_EQ(appMain(instance, nullptr, nullptr, 0), 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(restored, broughtForward);
}

TEST_F(AppMainTest, ASecondStartBringsTheFirstForwardAndEndsWithZero) {
    startTwice(u"Vantrelo", true);
}

TEST_F(AppMainTest, WhileTheCaptionReadsSendingNothingIsBroughtForward) {
    startTwice(u"Sending...", false);
}

}  // namespace
