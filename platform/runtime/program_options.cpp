/*
 * Reads every argument before answering, so an unknown one wins even after a good option: "--help
 * extra" gives the usage on standard error and 64.
 */
#include "runtime/program_options.h"

#include <cstdio>
#include <string_view>

namespace platform {
namespace {

// EX_USAGE of sysexits.h.
constexpr int kWrongUsage = 64;

}  // namespace

std::optional<int> answerProgramOptions(const ProgramDescription& program, int argc, char** argv) {
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else {
            std::fprintf(stderr, "%s: unknown option \"%s\"\n%s", program.name, argv[i],
                         program.help);
            return kWrongUsage;
        }
    }
    // Help wins when both options are given.
    if (help) {
        std::fputs(program.help, stdout);
    } else if (version) {
        std::printf("%s %s\n", program.name, program.version);
    } else {
        return std::nullopt;
    }
    // Output is buffered, so a failed write, as on a full disk, may show only at the flush; the
    // exit code is then 1.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", program.name);
        return 1;
    }
    return 0;
}

}  // namespace platform
