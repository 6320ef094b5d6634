/*
 * Spawns a program with its output on a pipe, collects that output, then waits for the exit, all
 * against one deadline. The first loop polls the pipe together with the wakeup descriptor, so a
 * stopping device interrupts it; the second polls waitpid. Once the program has started, the paths
 * out of the second loop reap it, killing it first if time is up or the device is stopping.
 */
#include "sms/gammu/bounded_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace platform::sms {
namespace {

constexpr size_t kMaxOutput = 64 * 1024;

// Spawn actions and attributes, released on every way out.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

constexpr auto kExitPoll = std::chrono::milliseconds(5);

}  // namespace

BoundedRun runBounded(const std::vector<std::string>& arguments,
                      std::chrono::steady_clock::time_point deadline, Wakeup& wakeup) {
    BoundedRun run;
    int pipe[2];
    // O_CLOEXEC keeps both ends out of other programs this process starts; the copies dup2 makes
    // on 1 and 2 do not carry the flag.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        run.code = errno;
        return run;
    }
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, pipe[1], 1);
    posix_spawn_file_actions_adddup2(&setup.actions, pipe[1], 2);
    // Actions run in the order they were added, so this must follow the dup2 calls: it closes the
    // pipe's original descriptors in the child too.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // The UI thread blocks the signals the runtime waits for; the child starts clean.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The parent's write end is closed right after this, whether or not the spawn worked; while it
    // stayed open, read would never report the end of the output.
    int spawned =
        ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        // posix_spawnp returns the error number itself rather than setting errno; outcome is still
        // NotStarted.
        run.code = spawned;
        return run;
    }

    bool ended = false;  // the output reached its end: the program closed it or exited
    while (!ended && !wakeup.stopping()) {
        pollfd fds[2] = {{pipe[0], POLLIN, 0}, {wakeup.fd(), POLLIN, 0}};
        int ready = ::poll(fds, 2, pollMilliseconds(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;  // the deadline
        }
        if (fds[1].revents) {
            wakeup.take();
        }
        if (!fds[0].revents) {
            continue;
        }
        char buffer[4096];
        ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that no write end is left open; a read error ends the collecting in the same
        // way.
        if (n <= 0) {
            ended = true;
        } else if (run.output.size() < kMaxOutput) {
            // Output past the cap is still read but dropped, since a program that nobody reads
            // from would block on a full pipe and run into the deadline.
            run.output.append(buffer,
                              std::min(static_cast<size_t>(n), kMaxOutput - run.output.size()));
        }
    }
    ::close(pipe[0]);
    // The output may end before the program does: it still has until the deadline.
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        // The child's status cannot be had, so the run is reported as Signalled with code 0.
        if (done < 0 && errno != EINTR) {
            run.outcome = BoundedRun::Outcome::Signalled;
            return run;
        }
        // The child has not been reaped yet, so its pid cannot have passed to another process when
        // it is killed; waitFor then collects it and leaves no zombie.
        if (pollMilliseconds(deadline) == 0 || wakeup.stopping()) {
            ::kill(pid, SIGKILL);
            waitFor(pid);
            run.outcome =
                wakeup.stopping() ? BoundedRun::Outcome::Stopped : BoundedRun::Outcome::TimedOut;
            return run;
        }
        // Nothing polled here reports the exit, so waitpid is retried every 5 ms, or sooner when
        // the deadline is nearer.
        wakeup.sleepUntil(std::min(deadline, std::chrono::steady_clock::now() + kExitPoll));
    }
    if (WIFEXITED(status)) {
        run.outcome = BoundedRun::Outcome::Exited;
        run.code = WEXITSTATUS(status);
    } else {
        run.outcome = BoundedRun::Outcome::Signalled;
        run.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return run;
}

}  // namespace platform::sms
