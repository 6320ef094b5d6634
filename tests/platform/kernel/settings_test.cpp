#include "kernel/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(Settings, ReadsSectionsKeysAndComments) {
    std::vector<std::string> problems;
    Settings s = Settings::parse(
        "; device settings\n"
        "[sms]\n"
        "  Provider = smpp  \n"
        "# comment\n"
        "host=127.0.0.1\r\n"
        "password = a=b;c\n"
        "[clock]\n"
        "start = 2026-12-22T10:00:00\n",
        &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.get("sms", "provider"), "smpp");
    EXPECT_EQ(s.get("SMS", "Host"), "127.0.0.1");
    EXPECT_EQ(s.get("sms", "password"), "a=b;c");
    EXPECT_EQ(s.get("clock", "start"), "2026-12-22T10:00:00");
    EXPECT_FALSE(s.get("clock", "rate"));
}

TEST(Settings, BadLinesAreReportedByNumberAndSkipped) {
    std::vector<std::string> problems;
    Settings s = Settings::parse("[sms\nprovider outbox\n= value\n[]\n[sms]\nprovider = outbox\n",
                                 &problems);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0].rfind("line 1:", 0), 0u);
    EXPECT_EQ(problems[1].rfind("line 2:", 0), 0u);
    EXPECT_EQ(problems[2].rfind("line 3:", 0), 0u);
    EXPECT_EQ(problems[3].rfind("line 4:", 0), 0u);
    EXPECT_EQ(s.get("sms", "provider"), "outbox");
}

TEST(Settings, EnvironmentOverridesTheDevicesFile) {
    testing::TempDir root;
    std::ofstream(root.path() + "/device.ini") << "[test]\nsetting = from-file\n";
    std::string error;
    ASSERT_TRUE(loadDeviceSettings(root.path(), &error)) << error;
    EXPECT_EQ(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"), "from-file");
    setenv("VANTRELO_TEST_SETTING", "from-environment", 1);
    EXPECT_EQ(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"), "from-environment");
    unsetenv("VANTRELO_TEST_SETTING");
    resetDeviceSettings();
    EXPECT_FALSE(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"));
}

}  // namespace
}  // namespace platform
