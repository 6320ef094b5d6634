// The manual pages name every setting, environment variable and device-tool command that
// README and the tool itself name: a setting README gains without its line in vantrelo.1,
// or a command without its line in vantrelo-device.1, shows here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "testing/streams_apart.h"

namespace {

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A page's source as it reads: font changes gone, escaped hyphens plain.
std::string plain(std::string roff) {
    roff = std::regex_replace(roff, std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(roff, std::regex(R"(\\-)"), "-");
}

const std::string kReadme = textOf(SOURCE_DIR "/README.md");
const std::string kProgramPage = plain(textOf(SOURCE_DIR "/packaging/man/vantrelo.1.in"));
const std::string kToolPage = plain(textOf(SOURCE_DIR "/packaging/man/vantrelo-device.1.in"));

std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    std::regex re(pattern);
    for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator();
         ++m) {
        found.insert(m->size() > 2 ? (*m)[1].str() + " " + (*m)[2].str() : (*m)[1].str());
    }
    return found;
}

// The settings README names: "[sms] refuse", "sms.provider", and a list of keys in a
// sentence "Settings under `[sms]`: `host` ..., `port` ...".
std::set<std::string> readmeSettings() {
    std::set<std::string> settings = matches(kReadme, R"(\[([a-z]+)\] ([a-z_]+))");
    settings.merge(matches(kReadme, R"(\b(clock|display|sms)\.([a-z_]+))"));
    std::regex list(R"(Settings under `\[([a-z]+)\]`:([\s\S]*?)(\n\n|\n- ))");
    for (auto m = std::sregex_iterator(kReadme.begin(), kReadme.end(), list);
         m != std::sregex_iterator(); ++m) {
        for (const std::string& key : matches((*m)[2].str(), "`([a-z_]+)`")) {
            settings.insert((*m)[1].str() + " " + key);
        }
    }
    return settings;
}

TEST(ManualPages, TheProgramsPageNamesEverySettingAndVariableOfTheReadme) {
    std::set<std::string> settings = readmeSettings();
    EXPECT_GE(settings.size(), 15u) << "README's settings were not found";
    for (const std::string& setting : settings) {
        EXPECT_NE(kProgramPage.find("\n.setting " + setting + " "), std::string::npos)
            << "vantrelo.1 has no .setting line for " << setting;
    }
    std::set<std::string> variables = matches(kReadme, R"(\b(VANTRELO_[A-Z_]+))");
    EXPECT_GE(variables.size(), 10u);
    for (const std::string& variable : variables) {
        EXPECT_NE(kProgramPage.find(variable), std::string::npos)
            << "vantrelo.1 does not name " << variable;
    }
}

// A command as its usage writes it: "contacts add NAME NUMBER [--group NAME]...".
struct Usage {
    std::string words;                 // "contacts add"
    std::vector<std::string> options;  // "--group"
};

Usage usageOf(const std::string& text) {
    Usage usage;
    std::istringstream in(text);
    for (std::string word; in >> word && std::regex_match(word, std::regex("[a-z][a-z-]*"));) {
        usage.words += (usage.words.empty() ? "" : " ") + word;
    }
    for (const std::string& option : matches(text, "(--[a-z][a-z-]*)")) {
        usage.options.push_back(option);
    }
    return usage;
}

// The commands of README's tables headed "| command |", and of the tool's own --help.
std::vector<Usage> namedCommands() {
    std::vector<Usage> commands;
    std::regex table(R"(\| command \|[^\n]*\n\|[^\n]*\n((\|[^\n]*\n)+))");
    for (auto t = std::sregex_iterator(kReadme.begin(), kReadme.end(), table);
         t != std::sregex_iterator(); ++t) {
        std::istringstream rows((*t)[1].str());
        for (std::string row; std::getline(rows, row);) {
            std::string cell = row.substr(1, row.find('|', 1) - 1);
            for (const std::string& usage : matches(cell, "`([^`]+)`")) {
                commands.push_back(usageOf(usage));
            }
        }
    }
    std::string help = platform::testing::runWithStreamsApart({DEVICE_TOOL, "--help"}).out;
    std::istringstream lines(help.substr(help.find("\ncommands:\n") + 1));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) == 0) {
            commands.push_back(usageOf(line));
        }
    }
    return commands;
}

TEST(ManualPages, TheToolsPageNamesEveryCommandWithItsOptions) {
    std::vector<Usage> commands = namedCommands();
    EXPECT_GE(commands.size(), 30u) << "README's and the tool's commands were not found";
    for (const Usage& command : commands) {
        size_t at = kToolPage.find("\n.command \"" + command.words);
        ASSERT_NE(at, std::string::npos) << "vantrelo-device.1 has no .command " << command.words;
        std::string line = kToolPage.substr(at, kToolPage.find('\n', at + 1) - at);
        for (const std::string& option : command.options) {
            EXPECT_NE(line.find(option), std::string::npos) << command.words << " " << option;
        }
    }
}

}  // namespace
