/*
 * Shares messages, flag parsing and listings between the commands. The message functions return
 * the matching exit code, so a command can report and leave in one statement.
 */
#include <cstdio>

#include "device/command.h"

namespace tool {

int fail(const std::string& message) {
    std::fprintf(stderr, "vantrelo-device: %s\n", message.c_str());
    return kFailed;
}

int usage(const std::string& line) {
    std::fprintf(stderr, "vantrelo-device: usage: %s\n", line.c_str());
    return kUsage;
}

// Removes just the first match; a repeated flag stays behind for the caller to reject.
bool takeFlag(std::vector<std::string>& args, const std::string& flag) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == flag) {
            args.erase(it);
            return true;
        }
    }
    return false;
}

void printListed(const std::vector<Listed>& entries, bool json) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The comma precedes every entry but the first.
        out += json ? std::string(i ? "," : "") + "\n  " + entries[i].json : entries[i].text + "\n";
    }
    if (json) {
        out = "[" + out + (entries.empty() ? "]\n" : "\n]\n");
    }
    std::fputs(out.c_str(), stdout);
}

}  // namespace tool
