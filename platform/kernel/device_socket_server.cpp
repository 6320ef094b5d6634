// The serving side of a device socket: one thread polls the listener and every connection,
// none of them blocking; answers given later come back through a pipe that wakes the poll.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "kernel/device_log.h"
#include "kernel/device_socket.h"
#include "kernel/socket_address.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The socket is bound in a fresh directory of its own (mkdtemp makes it 0700), made
// owner-only and listening there, and then renamed over `path`, replacing a stale socket: it
// is never reachable with a wider mode, the file mode mask, which every thread of the process
// shares, is left alone, and a socket file at `path` that refuses a connection is one nobody
// will answer again. A listening socket, or -1 with errno set.
int listenOwnerOnly(const std::string& path) {
    // For "/d/s" this gives "/d/.bind-XXXXXX": a sibling of the target, so the rename stays within
    // one directory tree and can replace the old file in one step. Without a slash, rfind gives
    // npos, npos + 1 wraps to 0 and the directory is made in the current one.
    std::string directory = path.substr(0, path.rfind('/') + 1) + ".bind-XXXXXX";
    if (!::mkdtemp(directory.data())) {
        return -1;
    }
    std::string staging = directory + "/socket";
    SocketAddress address(staging);
    int fd =
        address.valid() ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    // The rename comes last, so the path leads only to a socket that is already owner-only and
    // listening. The chain stops at the first failure and leaves its errno.
    bool placed = fd >= 0 && ::bind(fd, address.get(), address.length()) == 0 &&
                  ::chmod(staging.c_str(), 0600) == 0 && ::listen(fd, 16) == 0 &&
                  ::rename(staging.c_str(), path.c_str()) == 0;
    // Saved because the cleanup below may overwrite errno: after a successful rename the unlink
    // finds nothing. An address that does not fit sets no errno itself, so one is chosen for it.
    int error = address.valid() ? errno : ENAMETOOLONG;
    ::unlink(staging.c_str());
    ::rmdir(directory.c_str());
    if (!placed) {
        if (fd >= 0) {
            ::close(fd);
        }
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

// What the serving thread shares with the replies it hands out, which may outlive it.
struct DeviceSocketServer::Shared {
    // What a handler asked for through Reply::allow, kept until handle() moves it into the
    // connection.
    struct Allowance {
        int ms;
        std::string otherwise;
    };

    // The pipe closes with the last holder, so a Reply that outlives the server still writes to
    // this pipe and not to a descriptor number reused for something else.
    ~Shared() {
        for (int fd : wake) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    // Wakes the serving thread; a full pipe means it is awake already.
    void poke() {
        char byte = 0;
        [[maybe_unused]] ssize_t ignored = ::write(wake[1], &byte, 1);
    }

    // Guards the answers, handling, allowance and stopping. The pipe is opened before the thread
    // starts and stays as it is until the destructor.
    std::mutex lock;
    // Keyed by connection id rather than pointer, since connections move within their vector and
    // may end before the answer comes.
    std::vector<std::pair<std::uint64_t, std::string>> answers;
    // 0 means that none runs, which works because ids start at 1.
    std::uint64_t handling = 0;  // the request whose handler runs now
    std::optional<Allowance> allowance;
    bool stopping = false;
    // Read end first, write end second, as pipe2 fills them.
    int wake[2] = {-1, -1};
};

// Only queues the text; the serving thread does the writing, so a caller does not wait on a slow
// client. The poke comes after the lock is released, so the woken thread need not wait for it.
void DeviceSocketServer::Reply::send(std::string text) const {
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->stopping) {
            return;
        }
        shared_->answers.emplace_back(id_, std::move(text));
    }
    shared_->poke();
}

void DeviceSocketServer::Reply::allow(int ms, std::string otherwise) const {
    std::lock_guard guard(shared_->lock);
    // Once the handler has returned, handling is 0 or another request's id, so a late call changes
    // nothing.
    if (shared_->handling == id_) {
        shared_->allowance = Shared::Allowance{ms, std::move(otherwise)};
    }
}

// Owns the listener and the connections. Only the serving thread works on them, and stop() joins
// it before destroying this, so they need no lock.
class DeviceSocketServer::Loop {
  public:
    Loop(int listener, Handler handler, std::string tooLong, std::shared_ptr<Shared> shared)
        : listener_(listener),
          handler_(std::move(handler)),
          tooLong_(std::move(tooLong)),
          shared_(std::move(shared)) {}
    ~Loop() {
        for (Connection& c : connections_) {
            ::close(c.fd);
        }
        ::close(listener_);
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    void run();

  private:
    // A connection moves forward only and carries one request. A line that is too long goes from
    // Reading straight to Writing.
    enum class Stage { Reading, Answering, Writing };
    struct Connection {
        int fd = -1;
        std::uint64_t id = 0;
        Stage stage = Stage::Reading;
        // The limit of the present stage, set anew at each change of stage.
        Clock::time_point deadline;
        std::string in;
        std::string out;
        size_t written = 0;
        std::string otherwise;  // Answering: what goes when the deadline passes
        bool overlong = false;  // Reading: past kMaxRequest, the rest of the line is dropped
        // Marks the connection for sweep(), the one place that removes it, so references and
        // indexes stay good while a round is under way.
        bool done = false;
    };

    void acceptAll(Clock::time_point now);
    void read(Connection& c, Clock::time_point now);
    void handle(Connection& c, std::string request, Clock::time_point now);
    void startWriting(Connection& c, std::string text, Clock::time_point now);
    void write(Connection& c);
    void deliverAnswers(Clock::time_point now);
    void expire(Clock::time_point now);
    int pollTimeout(Clock::time_point now) const;
    void serve(Connection& c, short revents, Clock::time_point now);
    void sweep();

    int listener_;
    Handler handler_;
    std::string tooLong_;
    std::shared_ptr<Shared> shared_;
    std::vector<Connection> connections_;
    std::uint64_t nextId_ = 1;
};

void DeviceSocketServer::Loop::run() {
    for (;;) {
        bool stopping;
        {
            std::lock_guard guard(shared_->lock);
            stopping = shared_->stopping;  // no answer is taken after this is set
        }
        Clock::time_point now = Clock::now();
        // The flag was read first, and send() adds nothing once it is set, so the last round finds
        // every answer accepted before the stop.
        deliverAnswers(now);
        if (stopping) {
            return;  // what was answered went out as far as it could at once
        }
        // Answers go before this, so one that has arrived beats a deadline that has just passed.
        // Sweeping follows, so what expired is closed in the same round and not polled again.
        expire(now);
        sweep();
        std::vector<pollfd> fds = {{listener_, POLLIN, 0}, {shared_->wake[0], POLLIN, 0}};
        for (const Connection& c : connections_) {
            // A connection waiting for its answer asks for no events, yet poll still reports
            // hangups and errors for it. Asking for POLLIN would wake the loop over and over for
            // extra input that nobody reads.
            short events = c.stage == Stage::Reading   ? POLLIN
                           : c.stage == Stage::Writing ? POLLOUT
                                                       : 0;
            fds.push_back({c.fd, events, 0});
        }
        if (::poll(fds.data(), fds.size(), pollTimeout(now)) < 0) {
            if (errno == EINTR) {
                continue;
            }
            deviceLog(std::string("the device socket cannot wait: ") + std::strerror(errno));
            return;
        }
        now = Clock::now();
        if (fds[1].revents) {
            char buffer[256];
            // Many pokes collapse into one wake. None is lost, because an answer is queued before
            // its poke and the next round takes the whole queue.
            while (::read(shared_->wake[0], buffer, sizeof buffer) > 0) {
            }
        }
        // The connections polled are the first ones; accepting adds after them.
        for (size_t i = 2; i < fds.size(); ++i) {
            // The listener and the pipe fill the first two slots, so slot 2 is connection 0.
            // Serving marks connections done but removes none, which keeps the two lists in step.
            serve(connections_[i - 2], fds[i].revents, now);
        }
        if (fds[0].revents & POLLIN) {
            acceptAll(now);
        }
    }
}

void DeviceSocketServer::Loop::serve(Connection& c, short revents, Clock::time_point now) {
    if (revents & POLLNVAL) {
        c.done = true;
    } else if (c.stage == Stage::Reading && (revents & (POLLIN | POLLHUP | POLLERR))) {
        // A hangup is read too, since a request may still lie in the buffer; when nothing is left,
        // recv returns 0 and ends the connection.
        read(c, now);
    } else if (c.stage == Stage::Writing && (revents & (POLLOUT | POLLHUP | POLLERR))) {
        write(c);
    } else if (c.stage == Stage::Answering && (revents & (POLLHUP | POLLERR))) {
        c.done = true;  // gone before its answer came
    }
}

void DeviceSocketServer::Loop::acceptAll(Clock::time_point now) {
    for (;;) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // A client that gave up before being accepted says nothing about the next in line.
            // Other errors, an empty queue among them, end this round of accepting.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        if (!peerIsSameUser(fd)) {
            deviceLog("refused a connection from another user");
            ::close(fd);
            continue;
        }
        // Connections finished in this round still count until the next sweep.
        if (connections_.size() >= kMaxConnections) {
            ::close(fd);  // closed at once rather than left waiting behind the others
            continue;
        }
        Connection c;
        c.fd = fd;
        c.id = nextId_++;
        c.deadline = now + std::chrono::milliseconds(kRequestMs);
        connections_.push_back(std::move(c));
    }
}

void DeviceSocketServer::Loop::read(Connection& c, Clock::time_point now) {
    char buffer[512];
    for (;;) {
        ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        // A client that closes before its line break gets no answer, and the part it sent is
        // dropped.
        if (n <= 0) {
            c.done = true;
            return;
        }
        // Once the line is too long only the newest piece is kept, so a client that goes on
        // sending cannot make the buffer grow.
        if (c.overlong) {
            c.in.clear();
        }
        size_t before = c.in.size();
        c.in.append(buffer, static_cast<size_t>(n));
        // Earlier pieces held no break, so only the new bytes are searched.
        size_t end = c.in.find('\n', before);
        // Without a break, end is npos and the size counts instead. A line of 4096 bytes plus its
        // break passes, 4097 bytes do not. The old flag is kept because clearing the buffer makes
        // the length small again.
        c.overlong = c.overlong || std::min(end, c.in.size()) > kMaxRequest;
        if (c.overlong && tooLong_.empty()) {
            c.done = true;
            return;
        }
        if (end != std::string::npos) {
            if (c.overlong) {
                c.in.clear();
                startWriting(c, tooLong_, now);
            } else {
                // Whatever followed the break is discarded, as handle() empties the buffer.
                handle(c, c.in.substr(0, end), now);
            }
            return;
        }
    }
}

void DeviceSocketServer::Loop::handle(Connection& c, std::string request, Clock::time_point now) {
    c.stage = Stage::Answering;
    c.in.clear();
    c.deadline = now + std::chrono::milliseconds(kAnswerMs);
    {
        // Released before the handler runs, because send() and allow() take this same mutex and
        // would deadlock.
        std::lock_guard guard(shared_->lock);
        shared_->handling = c.id;
        shared_->allowance.reset();
    }
    try {
        // Even an answer given inside the handler is queued; its poke ends the next poll at once
        // and deliverAnswers sends it.
        handler_(request, Reply(shared_, c.id));
    } catch (const std::exception& e) {
        // An exception leaving the thread would end the process; caught here, it costs only this
        // connection. An answer queued before the throw is skipped, since the connection is done.
        deviceLog(std::string("a device socket request failed: ") + e.what());
        c.done = true;
    }
    std::lock_guard guard(shared_->lock);
    shared_->handling = 0;
    if (shared_->allowance) {
        // Counted from before the handler ran, so its own running time is part of the allowance.
        c.deadline = now + std::chrono::milliseconds(shared_->allowance->ms);
        c.otherwise = std::move(shared_->allowance->otherwise);
        shared_->allowance.reset();
    }
}

void DeviceSocketServer::Loop::startWriting(Connection& c, std::string text,
                                            Clock::time_point now) {
    c.stage = Stage::Writing;
    c.out = std::move(text);
    c.written = 0;
    c.deadline = now + std::chrono::milliseconds(kWriteMs);
    // Tries at once instead of waiting for poll, which is how answers still get out in the last
    // round of a stop.
    write(c);
}

void DeviceSocketServer::Loop::write(Connection& c) {
    while (c.written < c.out.size()) {
        ssize_t n = ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The client's buffer is full: written remembers the place, and POLLOUT brings the
            // connection back here to go on from it.
            return;
        }
        if (n <= 0) {
            break;
        }
        c.written += static_cast<size_t>(n);
    }
    // An empty text comes here directly, so the client sees the connection close with nothing
    // sent.
    c.done = true;  // all of it went, or the client is gone
}

void DeviceSocketServer::Loop::deliverAnswers(Clock::time_point now) {
    std::vector<std::pair<std::uint64_t, std::string>> answers;
    {
        std::lock_guard guard(shared_->lock);
        // Swapping keeps the lock short, so threads that answer do not wait for the socket writes
        // below.
        answers.swap(shared_->answers);
    }
    for (auto& [id, text] : answers) {
        auto it = std::find_if(connections_.begin(), connections_.end(),
                               [id = id](const Connection& c) { return c.id == id; });
        // This makes the first answer count: startWriting changes the stage, so a second one with
        // the same id is passed over. An id that is not found belongs to a connection already
        // closed.
        if (it != connections_.end() && it->stage == Stage::Answering && !it->done) {
            startWriting(*it, std::move(text), now);
        }
    }
}

void DeviceSocketServer::Loop::expire(Clock::time_point now) {
    for (Connection& c : connections_) {
        if (c.done || now < c.deadline) {
            continue;
        }
        // The fallback gets a fresh write deadline; if that passes as well, the stage is Writing
        // and the connection closes.
        if (c.stage == Stage::Answering && !c.otherwise.empty()) {
            startWriting(c, std::move(c.otherwise), now);
        } else {
            c.done = true;
        }
    }
}

void DeviceSocketServer::Loop::sweep() {
    // remove_if tests each element once, so each descriptor is closed once; the Loop destructor
    // closes only those still in the list.
    auto gone = std::remove_if(connections_.begin(), connections_.end(), [](const Connection& c) {
        if (c.done) {
            ::close(c.fd);
        }
        return c.done;
    });
    connections_.erase(gone, connections_.end());
}

int DeviceSocketServer::Loop::pollTimeout(Clock::time_point now) const {
    if (connections_.empty()) {
        // With no deadline to watch, only a new client or a poke ends the wait.
        return -1;
    }
    Clock::time_point first = connections_.front().deadline;
    for (const Connection& c : connections_) {
        first = std::min(first, c.deadline);
    }
    // Rounds up, so 0.4 ms left waits 1 ms; rounding down would give 0 and spin until the
    // deadline. A deadline already past gives 0, and one beyond the cap just wakes the loop early
    // to work it out again.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(first - now).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, kAnswerMs));
}

DeviceSocketServer::DeviceSocketServer() = default;

DeviceSocketServer::~DeviceSocketServer() {
    stop();
}

bool DeviceSocketServer::start(const std::string& path, Answer answer) {
    return start(path,
                 [answer = std::move(answer)](const std::string& request, const Reply& reply) {
                     reply.send(answer(request));
                 });
}

bool DeviceSocketServer::start(const std::string& path, Handler handler, std::string tooLong) {
    auto shared = std::make_shared<Shared>();
    int fd = listenOwnerOnly(path);
    if (fd < 0 || ::pipe2(shared->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        deviceLog("cannot listen at " + path + ": " + std::strerror(errno));
        // The listener may be in place with only the pipe missing; then both the socket and its
        // file are taken back.
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
        }
        return false;
    }
    path_ = path;
    shared_ = std::move(shared);
    loop_ = std::make_unique<Loop>(fd, std::move(handler), std::move(tooLong), shared_);
    // The thread holds a plain pointer to the loop, which stays valid because stop() joins before
    // it resets loop_.
    thread_ = std::thread([loop = loop_.get()] { loop->run(); });
    return true;
}

void DeviceSocketServer::stop() {
    // Makes a second stop, or one after a failed start, do nothing.
    if (!loop_) {
        return;
    }
    {
        std::lock_guard guard(shared_->lock);
        shared_->stopping = true;
    }
    // The flag is set before the poke, so the woken thread is sure to see it.
    shared_->poke();
    thread_.join();
    // Closes the listener and all remaining connections. Replies still held elsewhere keep Shared
    // alive, find stopping set and drop their answers.
    loop_.reset();
    shared_.reset();
    ::unlink(path_.c_str());
}

}  // namespace platform
