// The process entry of a device program, through a real program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace platform::testing {
namespace {

// Starts the peer program on a device root of the test's own. The root is a path below the
// temporary directory that is not created here, so a test can see what the program makes of it, or
// put something in its place first.
class ProcessEntryTest : public ::testing::Test {
  protected:
    std::unique_ptr<ChildProcess> start(std::vector<std::string> args,
                                        std::vector<std::string> environment = {}) {
        ChildProcess::Options options;
        options.arguments = {PEER_PROGRAM};
        options.arguments.insert(options.arguments.end(), args.begin(), args.end());
        options.environment = std::move(environment);
        options.environment.push_back("VANTRELO_DEVICE=" + root.path() + "/phone");
        // Error output arrives among the lines readLine returns, where the tests look for
        // messages.
        options.mergeErrors = true;
        return std::make_unique<ChildProcess>(options);
    }
    TempDir root;
};

TEST_F(ProcessEntryTest, TheDeviceClockStartsWhereTheSettingsSay) {
    for (const char* clock :
         {"VANTRELO_CLOCK=2030-06-15T08:30:00", "VANTRELO_CLOCK=2030-06-15 08:30"}) {
        auto p = start({"clock"}, {clock, "VANTRELO_CLOCK_RATE=1"});
        std::optional<std::string> line;
        do {
            // Passes over the lines that start with "vantrelo:". The loop also stops at the end of
            // the output, which the ASSERT then reports.
            line = p->readLine();
        } while (line && line->rfind("vantrelo:", 0) == 0);
        ASSERT_TRUE(line) << clock;
        // 17 characters reach just past the minutes; the seconds are left out because the clock
        // runs on while the program starts.
        EXPECT_EQ(line->substr(0, 17), "2030-06-15 08:30:") << clock;
        EXPECT_EQ(p->wait(), 0) << clock;
    }
}

TEST_F(ProcessEntryTest, ABadClockSettingIsOneErrorAndExitCodeOne) {
    for (const char* setting : {"VANTRELO_CLOCK=noon", "VANTRELO_CLOCK_RATE=0"}) {
        auto p = start({"clock"}, {setting});
        auto line = p->readLine();
        ASSERT_TRUE(line);
        // The message must name the variable, the part before the equals sign: VANTRELO_CLOCK for
        // the first.
        EXPECT_NE(line->find(std::string(setting).substr(0, std::string(setting).find('='))),
                  std::string::npos)
            << *line;
        EXPECT_EQ(p->readLine(), std::nullopt);  // nothing else: the program never ran
        EXPECT_EQ(p->wait(), 1);
    }
}

TEST_F(ProcessEntryTest, TheDeviceRootIsCreatedOwnerOnly) {
    auto p = start({"clock"});
    // Waiting first makes sure the program has had its chance to create the directory.
    EXPECT_EQ(p->wait(), 0);
    struct stat info {};
    ASSERT_EQ(::stat((root.path() + "/phone").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ProcessEntryTest, ADeviceRootThatIsAFileIsRefused) {
    std::ofstream(root.path() + "/phone") << "not a directory";
    auto p = start({"clock"});
    EXPECT_EQ(p->wait(), 1);
}

TEST_F(ProcessEntryTest, TerminationAndInterruptCloseTheForegroundDialog) {
    struct Case {
        int signal;
        const char* mode;
    };
    for (const Case& c : {Case{SIGTERM, "normal"}, Case{SIGINT, "normal"}, Case{SIGTERM, "min"}}) {
        auto p = start({"modal", "Main", c.mode});
        // A signal sent before "ready" might find no dialog to close.
        ASSERT_TRUE(p->waitForLine("ready"));
        p->sendSignal(c.signal);
        EXPECT_EQ(p->wait(), 2) << c.signal << " " << c.mode;  // the dialog ended with IDCANCEL
    }
}

}  // namespace
}  // namespace platform::testing
