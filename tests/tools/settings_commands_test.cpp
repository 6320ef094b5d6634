// vantrelo-device settings against device.ini files written by hand or by a hostile user:
// what it writes is what the program reads, the password never shows, values SMPP would cut
// are refused, and device.ini is never read from a FIFO or written through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/settings.h"
#include "testing/device_tool.h"
#include "testing/temp_dir.h"

namespace {

// Binary mode keeps line ends as they are, so files can be compared byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Counts with regard to case, and moves on by one character after each hit, so overlapping hits
// count too: "aa" is found twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The device is a folder inside the temporary root and not the root itself, which leaves room
// beside it for files that lie outside the device.
class SettingsCommandsTest : public ::testing::Test {
  protected:
    // Owner-only, as the device makes it: the tool says nothing of narrowing it.
    void SetUp() override {
        std::filesystem::create_directories(device());
        std::filesystem::permissions(device(), std::filesystem::perms::owner_all);
    }
    // Runs share their state only through the device folder, so a value set by one call is seen by
    // the next. Both the exit code and the printed text, refusals included, come back for
    // checking.
    platform::testing::ToolRun tool(const std::vector<std::string>& args) {
        return platform::testing::runDeviceTool(DEVICE_TOOL, device(), args);
    }
    std::string device() const { return root.path() + "/phone"; }
    std::string ini() const { return device() + "/device.ini"; }
    // The password as the program reads it from the device's file.
    std::optional<std::string> programsPassword() {
        // Goes through the program's own parser instead of searching the text, so a file that
        // looks right but is read differently still fails. An absent password is an empty optional
        // and equals no expected value.
        return platform::Settings::parse(contentOf(ini()), nullptr).get("sms", "password");
    }
    platform::testing::TempDir root;
};

TEST_F(SettingsCommandsTest, SetWritesWhatTheProgramReadsAndListNeverShowsThePassword) {
    // The starting files differ in what set has to find: nothing at all, a section and key in
    // other case, the password twice in two sections whose names differ only in case, and a key
    // with a neighbour after it.
    const char* files[] = {
        "",
        "[SMS]\nPassword = oldpass\n",
        "[sms]\npassword = oldpass\n[clock]\nrate = 2\n[Sms]\nPASSWORD = oldpass\n",
        "[sms]\nPassWord = oldpass\nprovider = smpp\n",
    };
    for (const char* file : files) {
        // Each of the four files meets each of the three spellings, twelve runs in all. The
        // spelling on the command line must not matter any more than the one in the file.
        for (const char* name : {"sms.password", "sms.Password", "SMS.PASSWORD"}) {
            SCOPED_TRACE(std::string(file) + " / " + name);
            // Written anew for each spelling; otherwise the second one would start from the file
            // the first had already put in order. The temporary stream is closed at the end of the
            // statement, before the tool runs.
            std::ofstream(ini(), std::ios::trunc) << file;
            ASSERT_EQ(tool({"settings", "set", name, "newpass"}).code, 0);
            EXPECT_EQ(programsPassword(), "newpass");
            auto list = tool({"settings", "list"});
            EXPECT_EQ(list.code, 0);
            // A count of one shows that the old entry was replaced: an added second line would
            // show up here, as would one of the two in the third file if it were left over.
            EXPECT_EQ(occurrences(list.out, "password"), 1u) << list.out;
            EXPECT_NE(list.out.find("sms.password = (set)\n"), std::string::npos) << list.out;
            // Both "oldpass" and "newpass" end in "pass", so this one search finds either of them
            // at the end of a line, while "(set)" does not match.
            EXPECT_EQ(list.out.find("pass\n"), std::string::npos) << list.out;  // no value shows
        }
    }
    // Hand-written in any case, the password is still shown only as set.
    std::ofstream(ini(), std::ios::trunc) << "[SMS]\nPASSWORD = handmade\n";
    // The whole output is compared, so the section and key must also come out in lower case,
    // however the file has them.
    EXPECT_EQ(tool({"settings", "list"}).out, "sms.password = (set)\n");
}

TEST_F(SettingsCommandsTest, ValuesSmppWouldCutAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::string value;
        const char* limit;
    };
    // Every value is one character over its limit: 9 for 8, 16 for 15, 13 for 12 and 21 digits for
    // 20. The plus sign of the sender address is not counted, as the accepted 20 digits after a
    // plus show further down.
    const Case cases[] = {
        {"sms.password", "123456789", "sms.password may have at most 8 characters"},
        {"SMS.Password", "123456789", "sms.password may have at most 8 characters"},
        {"sms.system_id", std::string(16, 'i'), "sms.system_id may have at most 15 characters"},
        {"sms.system_type", std::string(13, 't'), "sms.system_type may have at most 12 characters"},
        {"sms.source_addr", "+" + std::string(21, '4'),
         "sms.source_addr may have at most 20 characters"},
    };
    std::ofstream(ini()) << "[sms]\npassword = kept\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = tool({"settings", "set", c.name, c.value});
        EXPECT_EQ(set.code, 1);
        EXPECT_NE(set.out.find(c.limit), std::string::npos) << set.out;
        // The refusal names the setting and its limit but does not repeat the value, which for a
        // password would put it on the screen.
        EXPECT_EQ(set.out.find(c.value), std::string::npos) << set.out;
        // Compared after each case, so the first refusal that touches the file is the one
        // reported.
        EXPECT_EQ(contentOf(ini()), "[sms]\npassword = kept\n");
    }
    // A value of exactly the limit is taken, which pins the check to "more than" and not "at
    // least".
    EXPECT_EQ(tool({"settings", "set", "sms.password", "12345678"}).code, 0);
    EXPECT_EQ(tool({"settings", "set", "sms.source_addr", "+" + std::string(20, '4')}).code, 0);
    EXPECT_EQ(tool({"settings", "set", "sms.a=b", "x"}).code, 1);  // would read back as "a"
}

// A value the program would refuse at its start, or that would make every send fail, is
// refused here already: one line, exit code 1, device.ini as it was.
TEST_F(SettingsCommandsTest, BadValuesAreRefusedWithOneLineAndNothingIsWritten) {
    // The expected text is only the start of the message, so a case may stop before the part that
    // quotes the value.
    struct Case {
        const char* name;
        const char* value;
        const char* said;
    };
    // Several values are sound numbers and fail for another reason: 1e308 fits a double but is
    // over the range, 2.5 is in range but not whole, and 2775x starts with a number but has a
    // letter after it.
    const Case cases[] = {
        {"sms.provider", "outbx", "sms.provider must be outbox, smpp or gammu, not \"outbx\""},
        {"SMS.Network", "banana", "sms.network must be up or down, not \"banana\""},
        {"sms.port", "0", "sms.port must be a port number from 1 to 65535, not \"0\""},
        {"sms.port", "2775x", "sms.port must be a port number"},
        {"sms.timeout", "0", "sms.timeout must be a number of seconds from 0.1 to 600"},
        {"sms.timeout", "601", "sms.timeout must be a number of seconds from 0.1 to 600"},
        {"sms.host", "", "sms.host must not be empty"},
        {"sms.retries", "11",
         "sms.retries must be a whole number from 0 to 10 (the tries after the first), not "
         "\"11\""},
        {"clock.rate", "-5", "clock.rate must be a number from 0.01 to 1000"},
        {"clock.rate", "1e308", "clock.rate must be a number from 0.01 to 1000"},
        {"clock.start", "noon", "clock.start must be a local time"},
        {"display.scale", "-3", "display.scale must be a whole number from 1 to 10, not \"-3\""},
        {"display.scale", "2.5", "display.scale must be a whole number from 1 to 10"},
        {"display.backend", "vnc", "display.backend must be sdl or headless, not \"vnc\""},
    };
    const std::string before = "[sms]\nprovider = outbox\n";
    std::ofstream(ini()) << before;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        auto set = tool({"settings", "set", c.name, c.value});
        EXPECT_EQ(set.code, 1);
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix. The message must open with the program's name and the setting in lower
        // case.
        EXPECT_EQ(set.out.rfind("vantrelo-device: " + std::string(c.said), 0), 0u) << set.out;
        // One line break in the output means one line and no usage text after it.
        EXPECT_EQ(occurrences(set.out, "\n"), 1u) << set.out;
        EXPECT_EQ(contentOf(ini()), before);
    }
    // The edges of each range are taken.
    const std::pair<const char*, const char*> taken[] = {
        {"clock.rate", "0.01"},  {"clock.rate", "1000"},   {"display.scale", "1"},
        {"display.scale", "10"}, {"sms.timeout", "600"},   {"sms.port", "65535"},
        {"sms.network", "down"}, {"sms.provider", "gammu"}};
    // The values are written one after another into the same file, so later ones replace earlier
    // ones, as 1000 does 0.01. Network and provider have no range; they stand for the fixed lists
    // of words.
    for (const auto& [name, value] : taken) {
        EXPECT_EQ(tool({"settings", "set", name, value}).code, 0) << name << " " << value;
    }
}

// A misspelt key must not pass unseen: it is written, with one warning that names the keys
// its section has. A section the device does not know is nobody's business here.
TEST_F(SettingsCommandsTest, AnUnknownKeyIsKeptWithOneWarningThatNamesTheKnownOnes) {
    auto set = tool({"settings", "set", "sms.bogus_key", "1"});
    EXPECT_EQ(set.code, 0);
    // Comparing the full text fixes the order as well: the warning comes first, then the
    // confirmation. The confirmation leaves out when a running program takes the value, since
    // nothing reads this key.
    EXPECT_EQ(set.out,
              "vantrelo-device: warning: sms.bogus_key is not a setting: [sms] has provider, "
              "network, refuse, host, port, system_id, password, system_type, source_addr, "
              "timeout, gammu_config, long, keepalive, throughput, receipts, deliver, retries; "
              "it is kept, and nothing reads it\n"
              "sms.bogus_key is set\n");
    EXPECT_EQ(contentOf(ini()), "[sms]\nbogus_key = 1\n");
    // The name is put in lower case before it is looked up and shown, and the keys listed are
    // those of [clock], not of [sms].
    auto clock = tool({"settings", "set", "Clock.Speed", "2"});
    EXPECT_EQ(clock.code, 0);
    EXPECT_NE(clock.out.find("clock.speed is not a setting: [clock] has start, rate;"),
              std::string::npos)
        << clock.out;
    // The full output again, so a warning for a section of the user's own would fail here.
    EXPECT_EQ(tool({"settings", "set", "mine.anything", "x"}).out, "mine.anything is set\n");
}

// The SMS settings are read at each send; the clock and the display when the program starts.
TEST_F(SettingsCommandsTest, SetSaysWhenARunningProgramTakesTheValue) {
    EXPECT_EQ(tool({"settings", "set", "sms.network", "down"}).out,
              "sms.network is set; a running program uses it from its next message on\n");
    // The confirmation names the setting without its value, so a password is not echoed when it is
    // accepted either.
    EXPECT_EQ(tool({"settings", "set", "sms.password", "hunter22"}).out,
              "sms.password is set; a running program uses it from its next message on\n");
    EXPECT_EQ(tool({"settings", "set", "clock.rate", "2"}).out,
              "clock.rate is set; a running program uses it once it is started again\n");
    EXPECT_EQ(tool({"settings", "set", "DISPLAY.Scale", "2"}).out,
              "display.scale is set; a running program uses it once it is started again\n");
}

TEST_F(SettingsCommandsTest, ADeviceIniThatIsNotAFileOrGoesThroughALinkIsRefused) {
    std::string outside = root.path() + "/outside.ini";
    // The target is a valid settings file with a password of its own. If a link to it were
    // followed, the tool would succeed and the checks below would notice.
    std::ofstream(outside) << "[sms]\npassword = theirs\n";
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the two paths are
        // handed in as arguments.
        void (*make)(const std::string& device, const std::string& outside);
    };
    const Case cases[] = {
        {"a FIFO",
         [](const std::string& device, const std::string&) {
             // An assertion that fails here leaves only this lambda, not the test. Opening a FIFO
             // for reading blocks until somebody writes to it, so a tool that opened it the
             // ordinary way would hang instead of refusing.
             ASSERT_EQ(::mkfifo((device + "/device.ini").c_str(), 0600), 0);
         }},
        {"a link out of the device",
         [](const std::string& device, const std::string& outside) {
             std::filesystem::create_symlink(outside, device + "/device.ini");
         }},
        {"a link where the new file is written",
         [](const std::string& device, const std::string& outside) {
             // Here device.ini itself is absent and only the name used for writing is a link.
             // Writing through it would overwrite the file outside the device.
             std::filesystem::create_symlink(outside, device + "/device.ini.new");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a symbolic link takes away the link and not its target, so the outside file
        // lives on from case to case. A name that does not exist is no error.
        std::filesystem::remove(ini());
        std::filesystem::remove(ini() + ".new");
        c.make(device(), outside);
        auto set = tool({"settings", "set", "sms.password", "mine"});
        EXPECT_EQ(set.code, 1);
        EXPECT_NE(set.out.find("is refused"), std::string::npos) << set.out;
        // In the third case there is no device.ini, so list has nothing to refuse; only writing
        // meets the link.
        if (std::string(c.what) != "a link where the new file is written") {
            auto list = tool({"settings", "list"});
            EXPECT_EQ(list.code, 1);
            EXPECT_NE(list.out.find("is refused"), std::string::npos) << list.out;
            EXPECT_EQ(list.out.find("theirs"), std::string::npos) << list.out;
        }
        // Checked in each case, the FIFO included: whatever the tool answered, the file outside
        // must be as it was.
        EXPECT_EQ(contentOf(outside), "[sms]\npassword = theirs\n");
    }
}

}  // namespace
