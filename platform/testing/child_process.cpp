/*
 * Runs a program with its standard input and output on pipes and watches it against deadlines.
 * Output gathers in buffered_, from which readLine cuts lines; readToEnd and waitForLine are built
 * on it. wait keeps the exit status in status_, and from then on neither sendSignal nor the
 * destructor touches the process id.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform::testing {
namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
    int in[2], out[2];
    // Close-on-exec keeps the child from holding spare pipe ends after exec; dup2 clears the flag
    // on its copies, so descriptors 0 and 1 survive. On failure pid_ stays -1 and started() is
    // false.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    // Everything exec needs is prepared before fork: the child only switches user and execs.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    for (const auto& extra : options.environment) {
        // A variable given here replaces the one this process has.
        std::string name = extra.substr(0, extra.find('=') + 1);
        // The name is compared with its "=": "PATH=/x" removes an entry beginning "PATH=", but not
        // "PATHS=/y".
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(extra);
    }
    // These arrays point into the strings of options and env, so neither may change from here
    // until exec. Each ends with the null pointer that execve looks for.
    std::vector<char*> argv, envp;
    for (const auto& a : options.arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    // Taken before fork, for the child to compare with getppid: a parent that died before prctl
    // took effect would send no signal.
    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        if (options.mergeErrors) {
            ::dup2(out[1], 2);
        }
        // The group goes first, since after setuid the process no longer has the right to change
        // it. The one number serves as both group and user id.
        if (options.runAsUser &&
            (::setgid(*options.runAsUser) != 0 || ::setuid(*options.runAsUser) != 0)) {
            ::_exit(126);
        }
        // The child ends with the test, also one killed on a time-out, whose destructors do
        // not run: left over, it would go on loading the machine for later runs. SIGTERM, so
        // that it ends cleanly (the gammu daemon removes its shared-memory segment). Set
        // after the switch of user, which clears it; a parent gone already shows in getppid.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
            ::_exit(125);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // This process has closed its copies of the child's ends; with out[1] still open here, reading
    // output_ would never reach the end.
    input_ = in[1];
    output_ = out[0];
}

ChildProcess::~ChildProcess() {
    // A child whose status was not collected is killed and then waited for, so that no zombie is
    // left.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) {
        ::close(input_);
    }
    if (output_ >= 0) {
        ::close(output_);
    }
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    // One deadline covers all the reads of this call, however many pieces the line comes in.
    std::int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        // Looked for before the time is checked, so a line already buffered is returned even with
        // a time-out of 0. From "ab\ncd" the caller gets "ab", and "cd" stays for the next call.
        size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        std::int64_t left = deadline - nowMs();
        if (left <= 0 || output_ < 0) {
            return std::nullopt;
        }
        pollfd fd{output_, POLLIN, 0};
        int ready = ::poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char buffer[1024];
        ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            return std::nullopt;
        }
        buffered_.append(buffer, static_cast<size_t>(n));
    }
}

// The time-out starts anew for each line, so the whole call may last much longer than timeoutMs.
std::string ChildProcess::readToEnd(int timeoutMs) {
    std::string out;
    while (auto line = readLine(timeoutMs)) {
        out += *line + "\n";
    }
    return out;
}

bool ChildProcess::waitForLine(const std::string& wanted, int timeoutMs) {
    std::int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        // Each readLine gets only what is left of the total, so a stream of other lines cannot
        // prolong the wait. Lines before the wanted one are consumed and lost to later reads.
        std::int64_t left = deadline - nowMs();
        if (left <= 0) {
            return false;
        }
        auto line = readLine(static_cast<int>(left));
        if (!line) {
            return false;
        }
        if (*line == wanted) {
            return true;
        }
    }
}

void ChildProcess::writeInput(const std::string& text) {
    if (input_ >= 0) {
        [[maybe_unused]] ssize_t ignored = ::write(input_, text.data(), text.size());
    }
}

void ChildProcess::closeInput() {
    if (input_ >= 0) {
        ::close(input_);
        // Marks the end as closed, so that the destructor does not close the number again and
        // writeInput does nothing.
        input_ = -1;
    }
}

void ChildProcess::sendSignal(int signal) {
    // Once the child is reaped the system may give its id to another process, which must not get
    // the signal.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, signal);
    }
}

std::optional<int> ChildProcess::wait(int timeoutMs) {
    // A child can be reaped only once, so later calls answer from the stored status.
    if (status_) {
        return status_;
    }
    std::int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        int raw = 0;
        // Asks without blocking, and before the deadline is checked, so a time-out of 0 still
        // looks once.
        pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // A child ended by SIGKILL, signal 9, gives 137.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return status_;
        }
        if (nowMs() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace platform::testing
