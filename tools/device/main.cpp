// vantrelo-device: the device's command-line tool.
#include <cstdio>
#include <string>
#include <vector>

#include "device/command.h"
#include "kernel/device_root.h"
#include "vantrelo/version.h"

namespace {

std::vector<tool::Command> allCommands() {
    std::vector<tool::Command> all = tool::automationCommands();
    // Pointers keep the loop from copying both lists.
    for (const auto* more : {&tool::phoneBookCommands(), &tool::smsCommands()}) {
        all.insert(all.end(), more->begin(), more->end());
    }
    return all;
}

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: vantrelo-device [--device DIR] COMMAND ...\n"
                 "       vantrelo-device --help | --version\ncommands:\n");
    for (const tool::Command& c : allCommands()) {
        std::fprintf(to, "  %s\n", c.usage.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    tool::Invocation invocation;
    // The default holds unless --device replaces it; with several, the last one wins.
    invocation.device = platform::defaultDeviceRoot();
    std::vector<std::string> words;
    // The tool's own options are recognised anywhere on the line, even after the command's words,
    // and never reach the command. --help and --version act as soon as they are met, so what
    // follows them is not looked at.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--device") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vantrelo-device: --device needs a directory\n");
                return tool::kUsage;
            }
            invocation.device = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return tool::kDone;
        } else if (arg == "--version") {
            std::printf("vantrelo-device %s\n", kVantreloVersion);
            return tool::kDone;
        } else {
            words.push_back(arg);
        }
    }
    for (const tool::Command& c : allCommands()) {
        // The size test must come first, because std::equal would otherwise read past the end of a
        // short command line. "contacts add Ann 555" matches the two words of contacts add and
        // leaves "Ann" and "555" as its arguments. The first match runs and its exit code becomes
        // the program's.
        if (words.size() >= c.words.size() &&
            std::equal(c.words.begin(), c.words.end(), words.begin())) {
            invocation.args.assign(words.begin() + static_cast<long>(c.words.size()), words.end());
            return c.run(invocation);
        }
    }
    std::string what = "no command given";
    if (!words.empty()) {
        // An option before the command is one of the tool's own, and it has no others.
        what = std::string(words[0][0] == '-' ? "unknown option" : "unknown command") + " \"" +
               words[0] + "\"";
    }
    std::fprintf(stderr, "vantrelo-device: %s\n", what.c_str());
    printUsage(stderr);
    return tool::kUsage;
}
