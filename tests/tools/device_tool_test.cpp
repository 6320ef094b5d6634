// vantrelo-device's phone book commands, run as the program they are.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <fstream>
#include <memory>
#include <sstream>

#include "testing/child_process.h"
#include "testing/streams_apart.h"
#include "testing/temp_dir.h"
#include "vantrelo/version.h"

namespace {

using platform::testing::ChildProcess;

// Runs the vantrelo-device program as a child process and checks what it prints and its exit code.
// The fixture's tool() starts one process per command against a device directory inside a
// temporary root, so the commands of one test share their state only through that directory, and
// their order matters. Tests that need a second device, separate output streams or a file system
// of their own start the program by other means. Input files are either fixtures or written into
// the temporary root first.
struct ToolRun {
    int code;
    std::vector<std::string> lines;
};

class DeviceToolTest : public ::testing::Test {
  protected:
    // Reads to the end of the output before waiting, so the child can't block on a full pipe while
    // the test waits for it. Standard error is merged in, so messages and results arrive in one
    // list of lines. A code of -1 means that wait() gave no exit code.
    ToolRun tool(std::vector<std::string> args) {
        ChildProcess::Options options;
        options.arguments = {DEVICE_TOOL, "--device", root.path() + "/phone"};
        options.arguments.insert(options.arguments.end(), args.begin(), args.end());
        options.mergeErrors = true;
        ChildProcess p(options);
        ToolRun run;
        while (auto line = p.readLine()) {
            run.lines.push_back(*line);
        }
        run.code = p.wait().value_or(-1);
        return run;
    }
    std::string fixture(const std::string& name) { return std::string(FIXTURES) + "/" + name; }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own root
    // and no phone directory in it.
    platform::testing::TempDir root;
};

TEST_F(DeviceToolTest, ImportListAndExportRoundTrip) {
    EXPECT_EQ(tool({"contacts", "import", fixture("categories.vcf")}).code, 0);
    EXPECT_EQ(tool({"contacts", "add", "Amy Ash", "+4917000", "--group", "Choir"}).code, 0);
    ToolRun list = tool({"contacts", "list"});
    EXPECT_EQ(list.code, 0);
    // Amy comes first although she was added after the import: the list does not follow the order
    // of adding.
    EXPECT_EQ(list.lines,
              (std::vector<std::string>{"Amy Ash\t+4917000\tChoir", "Ole Lund\t0170222\tFamily",
                                        "Pia Lund\t0170111\tFamily, Neighbours"}));
    ToolRun json = tool({"groups", "list", "--json"});
    EXPECT_EQ(json.lines.front(), "[");
    EXPECT_EQ(json.lines[1], "  {\"number\": 3, \"name\": \"Choir\"},");

    std::string exported = root.path() + "/out.vcf";
    EXPECT_EQ(tool({"contacts", "export", exported}).code, 0);
    // A second, empty device: what it lists after the import can only have come from the exported
    // file.
    platform::testing::TempDir other;
    ChildProcess::Options options;
    options.arguments = {DEVICE_TOOL, "--device", other.path(), "contacts", "import", exported};
    ChildProcess import(options);
    // The import has to finish before the list is started, as the two processes meet only in the
    // device directory.
    EXPECT_EQ(import.wait(), 0);
    ChildProcess::Options listOther = options;
    listOther.arguments = {DEVICE_TOOL, "--device", other.path(), "contacts", "list"};
    ChildProcess again(listOther);
    std::vector<std::string> lines;
    while (auto line = again.readLine()) {
        lines.push_back(*line);
    }
    // Equal lists mean that names, numbers and group memberships all survived the export.
    EXPECT_EQ(lines, list.lines);
}

TEST_F(DeviceToolTest, ExportKeepsStructuredNamesAndAHomeLineIsNoMobile) {
    ToolRun import = tool({"contacts", "import", fixture("names_and_lines.vcf")});
    EXPECT_EQ(import.code, 0);
    EXPECT_EQ(import.lines, std::vector<std::string>{
                                "imported 2 contacts (2 new, 0 with new groups, 0 already there)"});
    // The list shows the full FN name, not one put together from N. A contact without a mobile
    // number still gets its tab, with nothing after it.
    EXPECT_EQ(tool({"contacts", "list"}).lines,
              (std::vector<std::string>{"Dr. Pia Maria Lund\t0170111", "Home Line\t"}));

    std::string exported = root.path() + "/out.vcf";
    EXPECT_EQ(tool({"contacts", "export", exported}).lines,
              std::vector<std::string>{"exported 2 contacts"});
    // Binary mode keeps the CRLF line ends as written, since the comparison below is byte for
    // byte.
    std::ifstream file(exported, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dr. Pia Maria Lund\r\nN:Lund;Pia;;;\r\n"
              "TEL;TYPE=CELL:0170111\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Home Line\r\nN:;;;;\r\nEND:VCARD\r\n");
}

// The steps build on each other on one device. Amy is new, then the same name and number with a
// group only extends her groups, then the repeat without a group changes nothing. With Ole
// imported, the export counts 2 contacts; the SIM entry comes after it.
TEST_F(DeviceToolTest, EveryOutcomeIsOneWholeLine) {
    struct Step {
        std::vector<std::string> args;
        std::string says;
    };
    // The temporary stream closes at the end of this statement, so the card is on disk before the
    // first step runs.
    std::ofstream(root.path() + "/one.vcf") << "BEGIN:VCARD\nFN:Ole\nTEL:0170\nEND:VCARD\n";
    for (const Step& step :
         {Step{{"contacts", "add", "Amy Ash", "+4917000"}, "added"},
          Step{{"contacts", "add", "Amy Ash", "+4917000", "--group", "Choir"},
               "added to its groups"},
          Step{{"contacts", "add", "Amy Ash", "+4917000"}, "already there"},
          Step{{"contacts", "import", root.path() + "/one.vcf"},
               "imported 1 contact (1 new, 0 with new groups, 0 already there)"},
          Step{{"contacts", "export", root.path() + "/out.vcf"}, "exported 2 contacts"},
          Step{{"sim", "add", "Bo", "0171"}, "added"}}) {
        // A line without its newline would be no line at all here.
        EXPECT_EQ(tool(step.args).lines, std::vector<std::string>{step.says}) << step.args[1];
    }
}

// Code 2 stands for a command line that is wrong in itself, code 1 for a well-formed command that
// failed on its file.
TEST_F(DeviceToolTest, ClearErrorsAndExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    for (const Case& c :
         {Case{{}, 2, "no command given"}, Case{{"contacts", "frobnicate"}, 2, "unknown command"},
          Case{{"contacts", "add", "OnlyName"}, 2, "usage: contacts add"},
          Case{{"contacts", "import", "/no/such/file.vcf"}, 1, "cannot read /no/such/file.vcf"},
          Case{{"contacts", "import", fixture("missing_end.vcf")},
               1,
               "line 6: the card has no END:VCARD"}}) {
        ToolRun run = tool(c.args);
        EXPECT_EQ(run.code, c.code);
        ASSERT_FALSE(run.lines.empty());
        // Only the first line is searched, and for a part of it, so a prefix or further lines
        // after the message don't matter.
        EXPECT_NE(run.lines.front().find(c.says), std::string::npos) << run.lines.front();
    }
    // The broken file imported nothing, not even its good first card.
    EXPECT_TRUE(tool({"contacts", "list"}).lines.empty());
}

// Uses separate streams because tool() merges them and could not tell an answer from an error.
// Comparing rfind(text, 0) with 0 tests that the output starts with the text.
TEST_F(DeviceToolTest, HelpAndVersionAnswerOnStandardOutputAndAnUnknownOptionIsAWrongArgument) {
    using platform::testing::runWithStreamsApart;
    auto version = runWithStreamsApart({DEVICE_TOOL, "--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("vantrelo-device ") + kVantreloVersion + "\n");
    EXPECT_EQ(version.err, "");
    for (const char* help : {"--help", "-h"}) {
        auto answer = runWithStreamsApart({DEVICE_TOOL, help});
        EXPECT_EQ(answer.code, 0) << help;
        EXPECT_EQ(answer.out.rfind("usage: vantrelo-device [--device DIR] COMMAND ...\n", 0), 0u)
            << answer.out;
        EXPECT_NE(answer.out.find("\n  settings list\n"), std::string::npos) << answer.out;
        EXPECT_EQ(answer.err, "") << help;
    }
    for (const char* option : {"--bogus", "-v"}) {
        // A command follows the bad option, so the case shows that the option is refused even when
        // there is something to run.
        auto wrong = runWithStreamsApart({DEVICE_TOOL, "--device", root.path(), option, "tree"});
        EXPECT_EQ(wrong.code, 2) << option;
        EXPECT_EQ(wrong.out, "") << option;
        EXPECT_EQ(wrong.err.rfind(std::string("vantrelo-device: unknown option \"") + option +
                                      "\"\nusage: vantrelo-device",
                                  0),
                  0u)
            << wrong.err;
    }
}

TEST_F(DeviceToolTest, LargeImportsShowProgress) {
    std::string big = root.path() + "/big.vcf";
    {
        // The inner block closes the stream, which flushes all 400 cards before the tool reads
        // them.
        std::ofstream out(big);
        for (int i = 0; i < 400; ++i) {
            out << "BEGIN:VCARD\nVERSION:3.0\nFN:Person " << i << "\nTEL;TYPE=CELL:0170" << i
                << "\nEND:VCARD\n";
        }
    }
    ToolRun run = tool({"contacts", "import", big});
    EXPECT_EQ(run.code, 0);
    ASSERT_GE(run.lines.size(), 2u);
    // Progress and summary share one list because the streams are merged: the first report comes
    // at 40 of 400 cards, and the summary has to be the last line.
    EXPECT_EQ(run.lines.front(), "vantrelo-device: imported 40 of 400 cards");
    EXPECT_EQ(run.lines.back(),
              "imported 400 contacts (400 new, 0 with new groups, 0 already there)");
}

// A real full disk: a small file system of the test's own, in a mount namespace that ends
// with the test (mounting needs root; elsewhere the test says why it does not run).
TEST_F(DeviceToolTest, AFullDiskImportsNothingAndSaysSo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting the small file system of a full disk needs root";
    }
    std::string cards = root.path() + "/cards.vcf";
    {
        std::ofstream out(cards);
        out << "BEGIN:VCARD\nFN:Pia Lund\nTEL;TYPE=CELL:0170111\nCATEGORIES:Family\nEND:VCARD\n";
    }
    std::string disk = root.path() + "/disk";
    // Kept is stored while there is still room; then cat writes zeros until the disk is full. Both
    // failing commands echo their exit codes so that the script can go on. Removing the filler
    // makes room again for the final list, whose exit code becomes the script's. Codes 99 and 98
    // mark a failed mount and a failed first add.
    std::string script =
        "mount -t tmpfs -o size=256k tmpfs \"$1\" || exit 99\n"
        "\"$2\" --device \"$1/phone\" contacts add Kept 1 >/dev/null || exit 98\n"
        "cat /dev/zero > \"$1/filler\" 2>/dev/null\n"
        "\"$2\" --device \"$1/phone\" contacts import \"$3\"; echo \"import exit $?\"\n"
        "\"$2\" --device \"$1/phone\" sim add Mara 46701; echo \"sim exit $?\"\n"
        "rm \"$1/filler\"; \"$2\" --device \"$1/phone\" contacts list\n";
    ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
    ChildProcess::Options options;
    // The second "sh" becomes $0 of the script, so disk, tool and cards are $1, $2 and $3. Private
    // propagation keeps the mount from showing outside the namespace.
    options.arguments = {
        "/usr/bin/unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh", disk,
        DEVICE_TOOL,        cards};
    options.mergeErrors = true;
    ChildProcess p(options);
    std::vector<std::string> lines;
    while (auto line = p.readLine()) {
        lines.push_back(*line);
    }
    int code = p.wait().value_or(-1);
    if (code == 99) {
        GTEST_SKIP() << "this machine refuses a mount namespace's tmpfs";
    }
    ASSERT_EQ(code, 0) << ::testing::PrintToString(lines);
    // Matches whole lines, so a message with anything added before or after it does not count.
    auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    // The card's category needs a group that does not exist yet, and making it is the write that
    // fails.
    EXPECT_TRUE(
        has("vantrelo-device: cannot make the group \"Family\": the disk is full; "
            "nothing was imported"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("import exit 1"));
    EXPECT_TRUE(has("vantrelo-device: cannot write the SIM entry: the disk is full"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("sim exit 1"));
    // The contact stored before the disk filled up is still there and ends the list.
    EXPECT_EQ(lines.back(), "Kept\t1");
    // The messages have to stay in the user's terms, so no output line may mention a rollback.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("rollback"), std::string::npos) << line;
    }
}

}  // namespace
