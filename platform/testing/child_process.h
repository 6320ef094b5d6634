// A child process for tests that need a second program on the device: arguments and
// environment in, lines of standard output back, signals and the exit status.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class ChildProcess {
  public:
    struct Options {
        std::vector<std::string> arguments;    // arguments[0] is the program
        std::vector<std::string> environment;  // "NAME=value", replacing this process's
        std::optional<uid_t> runAsUser;        // switch user before exec (needs root)
        bool mergeErrors = false;              // standard error into the same lines
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next line of standard output, or nothing when none comes within the time.
    std::optional<std::string> readLine(int timeoutMs = 10000);
    // Every line still to come, each ended by "\n", until the output ends or no line comes
    // within `timeoutMs`.
    std::string readToEnd(int timeoutMs = 10000);
    // Reads lines until one equals `line`; false when the output ends or time runs out.
    bool waitForLine(const std::string& line, int timeoutMs = 10000);
    void writeInput(const std::string& text);
    void closeInput();
    void sendSignal(int signal);
    // Exit code (or 128 + signal), waiting at most `timeoutMs`; nothing on time-out. The
    // default is only against a process that hangs: an end that comes late on a loaded
    // machine (the sanitizer build's leak check at exit) is still an end.
    std::optional<int> wait(int timeoutMs = 60000);

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    std::optional<int> status_;
};

}  // namespace platform::testing
