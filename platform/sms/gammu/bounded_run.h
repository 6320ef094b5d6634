// Runs a program from an argument vector (never a shell) to its end or to a deadline,
// whichever comes first; past the deadline, or when the device ends, it is killed. Standard
// output and standard error come back together, as one text.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "sms/wakeup.h"

namespace platform::sms {

struct BoundedRun {
    enum class Outcome { Exited, NotStarted, TimedOut, Signalled, Stopped };
    Outcome outcome = Outcome::NotStarted;
    int code = 0;        // Exited: the exit code; Signalled: the signal; NotStarted: errno
    std::string output;  // what it wrote, at most 64 KiB
};

// arguments[0] is looked up on PATH. The program gets no standard input and none of this
// process's other descriptors.
BoundedRun runBounded(const std::vector<std::string>& arguments,
                      std::chrono::steady_clock::time_point deadline, Wakeup& wakeup);

}  // namespace platform::sms
