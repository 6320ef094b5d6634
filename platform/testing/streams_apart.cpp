#include "testing/streams_apart.h"

#include <fstream>
#include <sstream>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace platform::testing {

StreamsRun runWithStreamsApart(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment) {
    TempDir dir;
    std::string errors = dir.path() + "/stderr";
    ChildProcess::Options options;
    // The shell sends standard error to a file and becomes the program.
    options.arguments = {"/bin/sh", "-c", "exec 2>\"$0\"; exec \"$@\"", errors};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = environment;
    ChildProcess p(options);
    StreamsRun run;
    // Only against a program that hangs, and far enough out for a loaded machine.
    run.out = p.readToEnd(60000);
    run.code = p.wait(60000).value_or(-1);
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

}  // namespace platform::testing
