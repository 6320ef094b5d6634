// Runs a program and kills it at a chosen file call, for tests of what a program killed at
// any moment leaves behind: it is traced with ptrace, and as it enters its n-th system call
// on a file under a directory (an open, read, write, seek, sync, truncate, rename, remove or
// close) it gets SIGKILL before that call runs.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

struct KilledRun {
    bool started = false;  // the program could be traced and run
    bool killed = false;   // it reached file call n and was killed there
    int exitCode = -1;     // when it ended by itself before call n
    int fileCalls = 0;     // the file calls it entered, up to n
};

// `arguments[0]` is the program; `environment` entries ("NAME=value") replace this process's.
KilledRun runKilledAtFileCall(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment,
                              const std::string& directory, int n);

}  // namespace platform::testing
