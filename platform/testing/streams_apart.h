// A program run to its end with its standard output and standard error kept apart, for the
// tests that check which of the two an answer goes to.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

struct StreamsRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs `arguments` (arguments[0] the program) with `environment` added to this process's.
StreamsRun runWithStreamsApart(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment = {});

}  // namespace platform::testing
