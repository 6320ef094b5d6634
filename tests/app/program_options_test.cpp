// What the real program answers on its command line, and a start with a window while a copy
// runs headless on the device (the user service).
#include <gtest/gtest.h>

#include <filesystem>

#include "program_fixture.h"
#include "testing/streams_apart.h"
#include "vantrelo/version.h"

namespace {

using platform::testing::runWithStreamsApart;
using platform::testing::StreamsRun;

class ProgramOptionsTest : public RunningProgramTest {
  protected:
    StreamsRun run(const std::string& option) {
        return runWithStreamsApart({PROGRAM, option}, {"VANTRELO_DEVICE=" + device()});
    }
};

TEST_F(ProgramOptionsTest, HelpAndVersionAnswerOnStandardOutputAndStartNothing) {
    struct Case {
        const char* option;
        std::string begins;
    };
    for (const Case& c : {Case{"--help", "usage: vantrelo [--help | --version]\n"},
                          Case{"-h", "usage: vantrelo [--help | --version]\n"},
                          Case{"--version", std::string("vantrelo ") + kVantreloVersion + "\n"}}) {
        StreamsRun answer = run(c.option);
        EXPECT_EQ(answer.code, 0) << c.option;
        EXPECT_EQ(answer.out.rfind(c.begins, 0), 0u) << c.option << ": " << answer.out;
        EXPECT_EQ(answer.err, "") << c.option;
    }
    EXPECT_EQ(run("--version").out, std::string("vantrelo ") + kVantreloVersion + "\n");
    EXPECT_NE(run("--help").out.find("Exit codes:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(device())) << "the device was started";
}

TEST_F(ProgramOptionsTest, AWrongOptionPrintsTheUsageOnStandardErrorAndExitsWith64) {
    for (const char* option : {"--bogus", "-x", "--help=yes", "schedule.fil"}) {
        StreamsRun answer = run(option);
        EXPECT_EQ(answer.code, 64) << option;
        EXPECT_EQ(answer.out, "") << option;
        EXPECT_EQ(answer.err.rfind(std::string("vantrelo: unknown option \"") + option +
                                       "\"\nusage: vantrelo [--help | --version]\n",
                                   0),
                  0u)
            << answer.err;
    }
    EXPECT_FALSE(std::filesystem::exists(device())) << "the device was started";
}

TEST_F(ProgramOptionsTest, WithACopyRunningTheFlagsNeverBringItForward) {
    launch({});
    ASSERT_EQ(key("back"), 0);
    ASSERT_TRUE(waitForTree("minimised"));
    for (const char* option : {"--help", "--version"}) {
        EXPECT_EQ(run(option).code, 0) << option;
    }
    EXPECT_EQ(run("--bogus").code, 64);
    std::string after = tree();
    EXPECT_NE(after.find("Dialog \"Vantrelo\" rect=0,20,176,200 minimised"), std::string::npos)
        << after;
}

// The desktop entry starts the program with the host's display while the user service runs
// it without one: raising that copy would show nothing, so the start says where to look and
// ends with 1.
TEST_F(ProgramOptionsTest, AStartWithAWindowWhileACopyRunsHeadlessSaysHowToSeeItAndEndsWithOne) {
    launch({});
    ASSERT_EQ(key("back"), 0);
    ASSERT_TRUE(waitForTree("minimised"));
    StreamsRun second = runWithStreamsApart(
        {PROGRAM}, {"VANTRELO_DEVICE=" + device(), "VANTRELO_DISPLAY=", "DISPLAY=:99"});
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find("vantrelo: the program runs on this device without a window"),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("`vantrelo-device screenshot screen.png`"), std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("`systemctl --user stop vantrelo`"), std::string::npos) << second.err;
    // The running copy is left as it was, and its own log says what happened.
    std::string after = tree();
    EXPECT_EQ(count(after, "Dialog \"Vantrelo\""), 1u) << after;
    EXPECT_NE(after.find("minimised"), std::string::npos) << after;
    program->sendSignal(SIGTERM);
    EXPECT_EQ(program->wait(), 2);
    bool logged = false;
    while (auto line = program->readLine(1000)) {
        logged = logged || *line ==
                               "vantrelo: a start with a window was turned away: this copy "
                               "runs without one";
    }
    EXPECT_TRUE(logged);
    program.reset();
}

}  // namespace
