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

int fail(const std::string& message);

}  // namespace tool
