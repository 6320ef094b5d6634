// The real program under a file-size limit (`ulimit -f`): a save of 25 recipients that would
// pass it is refused like one on a full disk, the file keeps what it held, and the program
// goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../schedule/schedule_files.h"
#include "program_fixture.h"

namespace {

class SaveLimitProgramTest : public RunningProgramTest {
  protected:
    void SetUp() override {
        std::string cards = root.path() + "/members.vcf";
        {
            std::ofstream out(cards);
            for (int i = 1; i <= 25; ++i) {
                std::string n = (i < 10 ? "0" : "") + std::to_string(i);
                out << "BEGIN:VCARD\nVERSION:3.0\nFN:Member " << n << "\nTEL;TYPE=CELL:+491700000"
                    << n << "\nEND:VCARD\n";
            }
        }
        ASSERT_EQ(tool({"contacts", "import", cards}).code, 0);
        schedule_files::write(device(), before);
        platform::testing::ChildProcess::Options options;
        // 8 blocks of 1024 bytes: the two records and 14 of the 25 fit below the limit.
        options.arguments = {"/bin/bash", "-c", "ulimit -f 8 && exec \"$0\"", PROGRAM};
        options.environment = {"VANTRELO_DEVICE=" + device(), "VANTRELO_DISPLAY=headless",
                               "VANTRELO_CLOCK=2026-06-15T10:00:00"};
        options.mergeErrors = true;
        program = std::make_unique<platform::testing::ChildProcess>(options);
        ASSERT_TRUE(platform::testing::waitForDeviceProgram(TOOL, device()));
    }

    const std::vector<ScheduleRecord> before{
        schedule_files::record(u"Ann", u"+4917011", u"202606141000", u"sent", kStatusSent),
        schedule_files::record(u"Bob", u"+4917022", u"202606141000", u"sent", kStatusSent)};
};

TEST_F(SaveLimitProgramTest, ASaveAboveTheFileSizeLimitIsRefusedAndLeavesNothingPending) {
    keys({"right-soft", "1"});  // New Schedule
    ASSERT_TRUE(waitForTree("Dialog \"New Schedule\""));
    ASSERT_EQ(tool({"text", "Meeting moved"}).code, 0);
    keys({"right-soft", "1", "1"});  // Add Recipient, Individual
    ASSERT_TRUE(waitForTree("id=52 rect=0,18,176,204 hidden itemCount=25"));
    std::vector<std::string> tickAll;
    for (int i = 0; i < 25; ++i) {
        tickAll.insert(tickAll.end(), {"right", "down"});
    }
    keys(tickAll);
    keys({"left-soft"});  // Add
    ASSERT_TRUE(waitForTree("row 24: \"Member 25\" \"+49170000025\" stateImage=0"));
    keys({"right", "right", "right", "2", "0", "2", "7", "left-soft"});  // a year on, OK
    ASSERT_TRUE(waitForTree("message=\"The schedule could not be saved.\""));

    std::ifstream in(schedule_files::hostPath(device()), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(before.data()),
                                 before.size() * sizeof(ScheduleRecord)));
    EXPECT_FALSE(std::filesystem::exists(schedule_files::journalPath(device())));
    // The editor is still there with everything entered; the program ends as it always does.
    keys({"left-soft"});
    EXPECT_TRUE(waitForTree("row 24: \"Member 25\" \"+49170000025\" stateImage=0"));
}

}  // namespace
