/*
 * Runs a program in a forked child and moves it with ptrace from one system call stop to the next.
 * At each entry stop, filesOf turns the call's arguments into paths by reading the child's memory
 * and its links under /proc, and under tests each path against the resolved directory. A matching
 * call raises run.fileCalls, and the n-th one brings SIGKILL while the child still waits at the
 * entry. Signals meant for the program are held back by the trace and handed on with the next
 * resume.
 */
#include "testing/file_call_killer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>

extern char** environ;

namespace platform::testing {
namespace {

// readlink adds no terminating zero, so the string is built from the returned length. A failed
// read gives an empty string, which under() matches with no directory.
std::string linkTarget(const std::string& link) {
    char target[PATH_MAX];
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// For a pipe or socket the link reads like "pipe:[123]", without a leading slash, so calls on
// those descriptors are not counted.
std::string fdPath(pid_t pid, long long fd) {
    return linkTarget("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd));
}

// A zero-terminated path in the traced program's memory, made absolute against `dirfd`.
std::string pathArgument(pid_t pid, unsigned long long address, long long dirfd) {
    std::string path;
    char chunk[256];
    while (path.size() < PATH_MAX) {
        iovec local{chunk, sizeof chunk};
        // Each round goes on where the path so far ends: for a path of 300 characters the first
        // read takes 256 and the second starts at address + 256.
        iovec remote{reinterpret_cast<void*>(address + path.size()), sizeof chunk};
        ssize_t n = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (n <= 0) {
            break;
        }
        std::string piece(chunk, static_cast<size_t>(n));
        size_t end = piece.find('\0');
        // With no zero in the piece, end is npos and the whole piece is kept; otherwise the bytes
        // after the zero are dropped.
        path += piece.substr(0, end);
        if (end != std::string::npos) {
            break;
        }
    }
    // An empty path, from a failed read or an empty argument, stays empty instead of turning into
    // the base directory.
    if (!path.empty() && path[0] != '/') {
        std::string base = dirfd == AT_FDCWD ? linkTarget("/proc/" + std::to_string(pid) + "/cwd")
                                             : fdPath(pid, dirfd);
        path = base + "/" + path;
    }
    return path;
}

// The files a system call works on: paths for the calls that name them, the descriptor's
// file for the calls on a descriptor; nothing for any other call.
std::vector<std::string> filesOf(pid_t pid, const __ptrace_syscall_info& call) {
    const auto& a = call.entry.args;
    auto at = [&](int dirIndex, int pathIndex) {
        // The arguments are unsigned 64-bit values; the cast to int makes AT_FDCWD, a negative
        // number, compare equal again in pathArgument.
        return pathArgument(pid, a[pathIndex], static_cast<int>(a[dirIndex]));
    };
    auto plain = [&](int pathIndex) { return pathArgument(pid, a[pathIndex], AT_FDCWD); };
    switch (call.entry.nr) {
        case SYS_openat:
        case SYS_unlinkat:
            return {at(0, 1)};
        case SYS_renameat:
        case SYS_renameat2:
            return {at(0, 1), at(2, 3)};
#ifdef SYS_open
        // Some architectures, arm64 among them, have only the "at" forms of these calls, so the
        // numbers may be undefined.
        case SYS_open:
        case SYS_creat:
        case SYS_unlink:
        case SYS_truncate:
            return {plain(0)};
        case SYS_rename:
            return {plain(0), plain(1)};
#endif
        case SYS_read:
        case SYS_write:
        case SYS_pread64:
        case SYS_pwrite64:
        case SYS_readv:
        case SYS_writev:
        case SYS_lseek:
        case SYS_fsync:
        case SYS_fdatasync:
        case SYS_ftruncate:
        case SYS_close:
            // The link is read as the call is entered, so even for a close the descriptor is still
            // open and can be resolved.
            return {fdPath(pid, static_cast<long long>(a[0]))};
        default:
            return {};
    }
}

// The slash after the prefix is required: for "/tmp/a", the path "/tmp/a/x" matches, while
// "/tmp/ab" and "/tmp/a" itself do not.
bool under(const std::string& path, const std::string& directory) {
    return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
           path[directory.size()] == '/';
}

// The links under /proc show resolved paths, so the directory must be resolved too before the two
// can be compared as text. It has to exist already, or realpath fails.
std::optional<std::string> canonical(const std::string& directory) {
    char resolved[PATH_MAX];
    if (!::realpath(directory.c_str(), resolved)) {
        return std::nullopt;
    }
    return std::string(resolved);
}

}  // namespace

// Counting starts at 1, so with n of 0 or less the program runs to its own end. A directory that
// cannot be resolved or an empty argument list returns a run with started false.
KilledRun runKilledAtFileCall(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment,
                              const std::string& directory, int n) {
    KilledRun run;
    auto watched = canonical(directory);
    if (!watched || arguments.empty()) {
        return run;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    for (const auto& extra : environment) {
        // The name keeps its "=", so replacing "PATH=" leaves a variable such as "PATH_INFO="
        // alone.
        std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(extra);
    }
    // These arrays only point into arguments and env, so neither may change from here until the
    // execve.
    std::vector<char*> argv, envp;
    for (const auto& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        // Input and output go to /dev/null, while errors still reach this process's stderr. The
        // SIGSTOP after PTRACE_TRACEME holds the child until the parent has set its options.
        // execve does not search PATH, and if it fails the child exits with 127.
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        return run;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
    run.started = true;
    // The signal to deliver at the next resume; it starts at 0 so that the child's own SIGSTOP is
    // not delivered a second time.
    int signal = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
        signal = 0;
        if (::waitpid(pid, &status, __WALL) != pid) {
            return run;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            // A death by signal is reported as a shell does it: SIGSEGV, number 11, gives 139.
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return run;
        }
        if (!WIFSTOPPED(status)) {
            continue;
        }
        int stop = WSTOPSIG(status);
        // PTRACE_O_TRACESYSGOOD adds 0x80 to the signal number at system call stops, which tells
        // them from a real SIGTRAP.
        if (stop != (SIGTRAP | 0x80)) {
            // The exec event and the program's own signals; the signals go on to it.
            bool event = (status >> 16) != 0 || stop == SIGTRAP;
            signal = event ? 0 : stop;
            continue;
        }
        __ptrace_syscall_info call{};
        // Each call stops the child twice, at entry and at exit; passing over the exit stop keeps
        // a call from being counted twice.
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call) <= 0 ||
            call.op != PTRACE_SYSCALL_INFO_ENTRY) {
            continue;
        }
        bool fileCall = false;
        for (const std::string& file : filesOf(pid, call)) {
            // A rename with both names under the directory still counts as one call.
            fileCall = fileCall || under(file, *watched);
        }
        // With n = 3 the first two matching calls run and the third does not, yet fileCalls ends
        // at 3.
        if (fileCall && ++run.fileCalls == n) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, __WALL);
            run.killed = true;
            return run;
        }
    }
}

}  // namespace platform::testing
