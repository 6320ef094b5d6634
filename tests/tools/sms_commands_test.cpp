// vantrelo-device's outbox and settings commands, run as the program they are.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

#include <fstream>
#include <sstream>

#include "sms/outbox/outbox_store.h"
#include "testing/device_tool.h"
#include "testing/temp_dir.h"

namespace {

using platform::testing::runDeviceTool;

// The device folder is not made here, so a test that starts with a command also covers a device
// that does not exist yet.
class SmsCommandsTest : public ::testing::Test {
  protected:
    platform::testing::ToolRun tool(const std::vector<std::string>& args) {
        return runDeviceTool(DEVICE_TOOL, device(), args);
    }
    std::string device() const { return root.path() + "/phone"; }
    platform::testing::TempDir root;
};

TEST_F(SmsCommandsTest, TheOutboxListsAsTextAndJson) {
    EXPECT_EQ(tool({"outbox"}).out, "");  // a device without an outbox has an empty one
    // Text output for an empty outbox is nothing at all, but JSON still prints an array, so a
    // program reading it always gets a valid document.
    ASSERT_EQ(tool({"outbox", "--json"}).out, "[]\n");
    std::string error;
    // The messages go in through the store's own function and come out through the tool, so both
    // must agree on the file on disk. The quotes in the text show that only the JSON output
    // escapes them.
    ASSERT_TRUE(platform::sms::appendToOutbox(
        device(), {0, "2026-12-22 10:01:00", "+4917012", "Hi \"you\"", "gsm7", {"Hi \"you\""}},
        &error));
    ASSERT_TRUE(platform::sms::appendToOutbox(
        device(),
        {0, "2026-12-22 10:01:05", "0170", "\xD0\x9F\xD0\x9F", "ucs2", {"\xD0\x9F", "\xD0\x9F"}},
        &error));
    auto text = tool({"outbox"});
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.out,
              "2026-12-22 10:01:00\t+4917012\tgsm7\tHi \"you\"\n"
              "2026-12-22 10:01:05\t0170\tucs2\t\xD0\x9F\xD0\x9F\n");
    // The parts are the texts of the SMS each message went as.
    EXPECT_EQ(
        tool({"outbox", "--json"}).out,
        "[\n  {\"time\": \"2026-12-22 10:01:00\", \"number\": \"+4917012\", \"encoding\": "
        "\"gsm7\", \"text\": \"Hi \\\"you\\\"\", \"parts\": [\"Hi \\\"you\\\"\"]},\n  {\"time\": "
        "\"2026-12-22 10:01:05\", \"number\": \"0170\", \"encoding\": \"ucs2\", \"text\": "
        "\"\xD0\x9F\xD0\x9F\", \"parts\": [\"\xD0\x9F\", \"\xD0\x9F\"]}\n]\n");
    // Wrong usage exits with 2, while a value that is refused exits with 1.
    EXPECT_EQ(tool({"outbox", "extra"}).code, 2);
}

// A disk that filled up during an older program's first write could leave outbox.db with
// no table, or empty: that is an empty outbox, and the next message goes in.
TEST_F(SmsCommandsTest, AnOutboxWithoutItsTableListsEmpty) {
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "an empty file" : "a database without the table");
        // The first round's append gives the outbox its table, so the second round has to start
        // from an empty device again.
        std::filesystem::remove_all(device());
        std::filesystem::create_directories(device() + "/sms");
        std::filesystem::permissions(device(), std::filesystem::perms::owner_all);
        // Opening the stream creates the file with no bytes in it, and the temporary closes it at
        // once.
        std::ofstream(device() + "/sms/outbox.db");
        if (!empty) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((device() + "/sms/outbox.db").c_str(), &db), SQLITE_OK);
            // SQLite leaves a new database file empty until something is stored in it. An
            // unrelated table makes it a real database that still lacks the outbox's own.
            sqlite3_exec(db, "CREATE TABLE other (x)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        auto list = tool({"outbox"});
        EXPECT_EQ(list.code, 0) << list.out;
        EXPECT_EQ(list.out, "");
        std::string error;
        // Appending must create the table where it is missing; listing alone would not show that
        // the outbox can be used again.
        ASSERT_TRUE(platform::sms::appendToOutbox(
            device(), {0, "2026-12-22 10:01:00", "0170", "after", "gsm7", {"after"}}, &error))
            << error;
        EXPECT_EQ(tool({"outbox"}).out, "2026-12-22 10:01:00\t0170\tgsm7\tafter\n");
    }
}

TEST_F(SmsCommandsTest, AFreshDeviceSaysItHasNoSettingsAndWhereTheyGo) {
    auto list = tool({"settings", "list"});
    // Having no settings is a normal state and not a failure, so the exit code is 0.
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "no settings in " + device() +
                            "/device.ini; every setting has its default (vantrelo-device "
                            "settings set SECTION.KEY VALUE writes one)\n");
}

TEST_F(SmsCommandsTest, SettingsAreWrittenOwnerOnlyAndTheSecretIsNeverShown) {
    EXPECT_EQ(tool({"settings", "set", "sms.provider", "smpp"}).code, 0);
    auto set = tool({"settings", "set", "sms.password", "hunter22"});
    EXPECT_EQ(set.code, 0);
    EXPECT_EQ(set.out.find("hunter22"), std::string::npos);
    EXPECT_EQ(tool({"settings", "set", "clock.rate", "60"}).code, 0);
    // The second value takes the place of the first. The file below still has provider ahead of
    // password, so the line was changed where it stood and not moved to the end.
    EXPECT_EQ(tool({"settings", "set", "sms.provider", "outbox"}).code, 0);  // replaced

    struct stat info {};
    ASSERT_EQ(::stat((device() + "/device.ini").c_str(), &info), 0);
    // The mask drops the file type bits that stat puts in the same field and leaves the
    // permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream file(device() + "/device.ini");
    std::stringstream content;
    content << file.rdbuf();
    // The file does hold the password in plain text; it is list that hides it, which is why the
    // permissions matter.
    EXPECT_EQ(content.str(), "[sms]\nprovider = outbox\npassword = hunter22\n[clock]\nrate = 60\n");

    auto list = tool({"settings", "list"});
    EXPECT_EQ(list.out, "sms.provider = outbox\nsms.password = (set)\nclock.rate = 60\n");
    // A name without a dot cannot be split into section and key, so it counts as wrong usage.
    EXPECT_EQ(tool({"settings", "set", "nodot", "x"}).code, 2);
}

TEST_F(SmsCommandsTest, HowSmppSendsLongTextsIsOneOfThreeValues) {
    for (const char* value : {"udh", "sar", "payload"}) {
        EXPECT_EQ(tool({"settings", "set", "sms.long", value}).code, 0) << value;
    }
    // Refused after "payload" was stored by the loop's last round, so the list at the end shows
    // both that later values replace earlier ones and that a refusal changes nothing.
    auto refused = tool({"settings", "set", "SMS.Long", "split"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.out.find("sms.long must be udh, sar or payload, not \"split\""),
              std::string::npos)
        << refused.out;
    EXPECT_EQ(tool({"settings", "list"}).out, "sms.long = payload\n");
}

}  // namespace
