#include "kernel/settings.h"
#include "kernel/device_services.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "testing/scoped_environment.h"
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

// Hand-written files name the same setting in several ways; the program reads the last
// entry of a name, and set changes exactly that one.
TEST(Settings, SetChangesTheEntryTheDeviceReadsWhateverItsCase) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* after;  // the whole file once set
    };
    const Case cases[] = {
        {"", "sms", "password", "[sms]\npassword = new\n"},
        {"[SMS]\nPassword = old\n", "sms", "password", "[SMS]\npassword = new\n"},
        {"[sms]\npassword = old\n", "SMS", "PassWord", "[sms]\npassword = new\n"},
        {"[sms]\npassword = a\nhost = h\n[clock]\nrate = 2\n[Sms]\nPASSWORD = b\n", "sms",
         "password", "[sms]\nhost = h\n[clock]\nrate = 2\n[Sms]\npassword = new\n"},
        {"; mine\n[sms]\nprovider = smpp\n\n[clock]\nrate = 2\n", "Sms", "password",
         "; mine\n[sms]\nprovider = smpp\npassword = new\n\n[clock]\nrate = 2\n"},
        {"[clock\nbad line\n", "sms", "password", "[clock\nbad line\n[sms]\npassword = new\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s = Settings::parse(c.text, nullptr);
        s.set(c.section, c.key, "new");
        EXPECT_EQ(s.text(), c.after);
        Settings reread = Settings::parse(s.text(), nullptr);
        EXPECT_EQ(reread.get("sms", "password"), "new");
        size_t named = 0;
        for (const auto& e : reread.entries()) {
            named += e.section == "sms" && e.key == "password";
        }
        EXPECT_EQ(named, 1u);
    }
}

TEST(Settings, EntriesNameEachSettingOnceWithTheValueRead) {
    Settings s = Settings::parse("[SMS]\nHost = a\n[clock]\nRate = 2\n[sms]\nhost = b\n", nullptr);
    auto entries = s.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].section + "." + entries[0].key + "=" + entries[0].value, "sms.host=b");
    EXPECT_EQ(entries[1].section + "." + entries[1].key + "=" + entries[1].value, "clock.rate=2");
    EXPECT_TRUE(isSecretSetting("SMS", "Password"));
    EXPECT_FALSE(isSecretSetting("clock", "password"));
}

TEST(Settings, EnvironmentOverridesTheDevicesFile) {
    testing::TempDir root;
    std::ofstream(root.path() + "/device.ini") << "[test]\nsetting = from-file\n";
    std::string error;
    ASSERT_TRUE(loadDeviceSettings(root.path(), &error)) << error;
    EXPECT_EQ(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"), "from-file");
    {
        testing::ScopedEnvironment environment;
        environment.set("VANTRELO_TEST_SETTING", "from-environment");
        EXPECT_EQ(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"), "from-environment");
    }
    EXPECT_EQ(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"), "from-file");
    endDeviceServices();  // the settings end with their device
    EXPECT_FALSE(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"));
}

// What a test sets in the environment goes when the test ends, also when it ends early.
TEST(ScopedEnvironmentTest, AFailedAssertionLeavesTheEnvironmentAsItWas) {
    testing::ScopedEnvironment outer;
    outer.unset("VANTRELO_TEST_SETTING");
    outer.set("VANTRELO_TEST_OTHER", "before");
    EXPECT_FATAL_FAILURE(
        {
            testing::ScopedEnvironment environment;
            environment.set("VANTRELO_TEST_SETTING", "during");
            environment.set("VANTRELO_TEST_OTHER", "during");
            environment.set("VANTRELO_TEST_OTHER", "during, again");
            ASSERT_TRUE(false) << "an assertion that fails";
        },
        "an assertion that fails");
    EXPECT_EQ(getenv("VANTRELO_TEST_SETTING"), nullptr);
    EXPECT_STREQ(getenv("VANTRELO_TEST_OTHER"), "before");
}

}  // namespace
}  // namespace platform
