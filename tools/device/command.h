// One command of vantrelo-device: the words that name it, its usage, and what it does.
#pragma once

#include <string>
#include <vector>

namespace tool {

struct Invocation {
    std::string device;             // the device root
    std::vector<std::string> args;  // after the command's words, --device removed
};

// Exit codes: 0 done, 1 failed (one line on standard error), 2 wrong arguments.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Command {
    std::vector<std::string> words;
    std::string usage;
    int (*run)(const Invocation&);
};

const std::vector<Command>& phoneBookCommands();
const std::vector<Command>& automationCommands();
const std::vector<Command>& smsCommands();

// One line "vantrelo-device: MESSAGE" on standard error; returns kFailed.
int fail(const std::string& message);
// One usage line on standard error; returns kUsage.
int usage(const std::string& line);
// Removes `flag` from `args`; whether it was there.
bool takeFlag(std::vector<std::string>& args, const std::string& flag);

// A listing: each entry as a JSON object and as a line of tab-separated text.
struct Listed {
    std::string json;
    std::string text;
};
// Prints the entries as lines of text, or as one JSON array.
void printListed(const std::vector<Listed>& entries, bool json);

}  // namespace tool
