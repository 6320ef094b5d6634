// The command line of a described program, answered before its device starts.
#pragma once

#include <optional>

#include "platform/module.h"

namespace platform {

// The exit code to end with at once: 0 after --help or --version (printed on standard
// output), 64 for anything else on the command line (the usage on standard error: the
// program's own exit codes keep their meaning). Nothing when the program is to start.
std::optional<int> answerProgramOptions(const ProgramDescription& program, int argc, char** argv);

}  // namespace platform
