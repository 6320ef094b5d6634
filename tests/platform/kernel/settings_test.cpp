/*
 * Checks settings from ini text up to a running device. The first tests parse text into a Settings
 * object and look at its values, its reported problems, its list of entries and the text it holds
 * after set. Later ones put a device.ini in a temporary root, load it and read it through
 * deviceSetting, while the environment or the file changes underneath. Loaded settings belong to
 * the process and not to a test, so a test that loads them ends them with endDeviceServices. The
 * last test checks the environment guard that such tests lean on.
 */
#include "kernel/settings.h"
#include "kernel/device_services.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "files/settings_file.h"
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
    // Names match without regard to case, and the spaces round the key and the value are dropped.
    EXPECT_EQ(s.get("sms", "provider"), "smpp");
    // This line of the text ends in CR LF; the CR must not become part of the value.
    EXPECT_EQ(s.get("SMS", "Host"), "127.0.0.1");
    // Only the first equals sign splits a line, and a semicolon inside a value starts no comment.
    EXPECT_EQ(s.get("sms", "password"), "a=b;c");
    EXPECT_EQ(s.get("clock", "start"), "2026-12-22T10:00:00");
    EXPECT_FALSE(s.get("clock", "rate"));
}

TEST(Settings, BadLinesAreReportedByNumberAndSkipped) {
    std::vector<std::string> problems;
    Settings s = Settings::parse("[sms\nprovider outbox\n= value\n[]\n[sms]\nprovider = outbox\n",
                                 &problems);
    // An ASSERT, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(problems.size(), 4u);
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message free.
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
    // An existing header keeps its spelling, while the key is written in lower case. In the fourth
    // case "password = a" and "PASSWORD = b" are one setting: b is the value read, so its line is
    // rewritten in place and the line with a goes. In the fifth the new key follows the section's
    // last entry, before the blank line. In the sixth "[clock" opens no section, and both bad
    // lines stay as they were.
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
        // Parsing the text again shows what the next load of the file would see, not just what
        // this object remembers.
        Settings reread = Settings::parse(s.text(), nullptr);
        EXPECT_EQ(reread.get("sms", "password"), "new");
        // Counted, because get would still answer "new" if the setting were listed twice.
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
    // The host is written twice: the entry stands where the first was, ahead of clock, but carries
    // the last value, b.
    EXPECT_EQ(entries[0].section + "." + entries[0].key + "=" + entries[0].value, "sms.host=b");
    EXPECT_EQ(entries[1].section + "." + entries[1].key + "=" + entries[1].value, "clock.rate=2");
    EXPECT_TRUE(isSecretSetting("SMS", "Password"));
    // The key alone does not make a secret; the section counts too.
    EXPECT_FALSE(isSecretSetting("clock", "password"));
}

TEST(Settings, EnvironmentOverridesTheDevicesFile) {
    testing::TempDir root;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load reads it.
    std::ofstream(root.path() + "/device.ini") << "[test]\nsetting = from-file\n";
    std::string error;
    ASSERT_TRUE(loadDeviceSettings(root.path(), &error)) << error;
    EXPECT_EQ(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"), "from-file");
    {
        testing::ScopedEnvironment environment;
        environment.set("VANTRELO_TEST_SETTING", "from-environment");
        EXPECT_EQ(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"), "from-environment");
    }
    // The guard went with its block, and the file's value shows again without a new load: the
    // environment is consulted at each call.
    EXPECT_EQ(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"), "from-file");
    endDeviceServices();  // the settings end with their device
    EXPECT_FALSE(deviceSetting("test", "setting", "VANTRELO_TEST_SETTING"));
}

// A running program reads device.ini again when it changed, whatever wrote it, and only then.
TEST(Settings, ARefreshReadsTheFileAgainOnlyWhenItChanged) {
    testing::TempDir root;
    // The settings end with their device, also when an assertion ends the test early.
    struct DeviceEnd {
        // Declared after root and so destroyed before it: the device ends while its directory
        // still exists.
        ~DeviceEnd() { endDeviceServices(); }
    } deviceEnd;
    std::string error;
    EXPECT_EQ(refreshDeviceSettings(&error), SettingsRefresh::Unchanged);  // nothing loaded
    ASSERT_TRUE(writeSettingsFile(root.path(), "[sms]\nnetwork = up\n", &error)) << error;
    ASSERT_TRUE(loadDeviceSettings(root.path(), &error)) << error;
    EXPECT_EQ(refreshDeviceSettings(&error), SettingsRefresh::Unchanged);

    // The steps run in order on one device, each starting from the file the last one left. refresh
    // is what the first refresh after the change returns, and network the value read afterwards.
    struct Step {
        const char* what;
        void (*change)(const std::string& root);
        SettingsRefresh refresh;
        std::optional<std::string> network;
    };
    const Step steps[] = {
        {"replaced, as settings set does",
         [](const std::string& root) {
             std::string e;
             ASSERT_TRUE(writeSettingsFile(root, "[sms]\nnetwork = down\n", &e)) << e;
         },
         SettingsRefresh::Reread, "down"},
        // The same file and size: its time tells. Set apart from the read's, which may lie
        // in the same tick of the file system's clock.
        {"written in place, the same size",
         [](const std::string& root) {
             // "same" is as long as "down", so the size cannot give the change away.
             std::ofstream(root + "/device.ini", std::ios::trunc) << "[sms]\nnetwork = same\n";
             const struct timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/device.ini").c_str(), times, 0), 0);
         },
         SettingsRefresh::Reread, "same"},
        {"removed", [](const std::string& root) { ::unlink((root + "/device.ini").c_str()); },
         SettingsRefresh::Reread, std::nullopt},
        {"a FIFO in its place",
         [](const std::string& root) {
             // The step before removed the file, so the name is free. A plain blocking open of a
             // FIFO without a writer would hang here.
             ASSERT_EQ(::mkfifo((root + "/device.ini").c_str(), 0600), 0);
         },
         SettingsRefresh::Unreadable, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // An ASSERT that fails inside a change returns from that lambda only; the checks below
        // still run.
        step.change(root.path());
        error.clear();
        EXPECT_EQ(refreshDeviceSettings(&error), step.refresh) << error;
        EXPECT_EQ(deviceSetting("sms", "network", nullptr), step.network);
        if (step.refresh == SettingsRefresh::Unreadable) {
            EXPECT_NE(error.find("is refused"), std::string::npos) << error;
        } else {
            // The refresh has to remember the new state, a missing file included, or it would read
            // again each time.
            EXPECT_EQ(refreshDeviceSettings(&error), SettingsRefresh::Unchanged);
        }
    }
}

// What a test sets in the environment goes when the test ends, also when it ends early.
TEST(ScopedEnvironmentTest, AFailedAssertionLeavesTheEnvironmentAsItWas) {
    testing::ScopedEnvironment outer;
    outer.unset("VANTRELO_TEST_SETTING");
    outer.set("VANTRELO_TEST_OTHER", "before");
    // The macro runs the block in a function of its own, so the failed ASSERT returns from there,
    // destroying the inner guard, and this test goes on.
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
    // The inner block set this variable twice; undoing must reach "before" and not stop at the
    // first "during".
    EXPECT_STREQ(getenv("VANTRELO_TEST_OTHER"), "before");
}

}  // namespace
}  // namespace platform
