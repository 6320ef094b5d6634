// Owner-only Unix sockets in the device root: how processes of one device talk. Every
// connection is checked to come from the same user; one request line, one reply.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

// Serves every connection at once on a thread of its own, without blocking on any: a
// client that says nothing, trickles, or never reads its answer holds up no other, and each
// connection has its own deadlines (the request within kRequestMs of connecting, the answer
// written within kWriteMs). Handlers run on that thread and may answer later, from any thread.
class DeviceSocketServer {
  public:
    static constexpr int kRequestMs = 2000;
    static constexpr int kWriteMs = 10000;
    static constexpr int kAnswerMs = 10000;  // an answer that comes later, unless allowed more
    static constexpr size_t kMaxConnections = 32;
    static constexpr size_t kMaxRequest = 4096;  // bytes of a request line, without its break

    struct Shared;
    // The answer to one request. Copies share it; it may outlive the connection and the server.
    class Reply {
      public:
        // The first answer counts; later ones, and answers after the connection ended, are
        // dropped. Any thread.
        void send(std::string text) const;
        // Only inside the handler, for an answer that comes later: the most it may take
        // (kAnswerMs otherwise); when none came by then, `otherwise` is sent (or, when that is
        // empty, the connection closes).
        void allow(int ms, std::string otherwise) const;

      private:
        friend class DeviceSocketServer;
        Reply(std::shared_ptr<Shared> shared, std::uint64_t id)
            : shared_(std::move(shared)), id_(id) {}
        std::shared_ptr<Shared> shared_;
        std::uint64_t id_;
    };
    using Handler = std::function<void(const std::string& request, const Reply& reply)>;
    // A handler that answers at once.
    using Answer = std::function<std::string(const std::string& request)>;

    DeviceSocketServer();
    ~DeviceSocketServer();
    DeviceSocketServer(const DeviceSocketServer&) = delete;
    DeviceSocketServer& operator=(const DeviceSocketServer&) = delete;

    // Listens at `path`, owner-only (a stale socket file there is replaced). A request line
    // longer than kMaxRequest is answered `tooLong` once it has ended, or, without that, the
    // connection closes.
    bool start(const std::string& path, Handler handler, std::string tooLong = {});
    bool start(const std::string& path, Answer answer);
    // Answers already given are still sent, as far as they go at once; then every connection
    // closes.
    void stop();

  private:
    class Loop;

    std::string path_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Loop> loop_;
    std::thread thread_;
};

// Answers `text` when it goes, unless the request was answered first: held by work handed to
// another thread, which may be dropped before it gets to answer.
class AnswerWhenDropped {
  public:
    AnswerWhenDropped(DeviceSocketServer::Reply reply, std::string text)
        : reply_(std::move(reply)), text_(std::move(text)) {}
    ~AnswerWhenDropped() { reply_.send(std::move(text_)); }
    AnswerWhenDropped(const AnswerWhenDropped&) = delete;
    AnswerWhenDropped& operator=(const AnswerWhenDropped&) = delete;

  private:
    DeviceSocketServer::Reply reply_;
    std::string text_;
};

enum class RequestOutcome { Answered, NoListener, Failed };

// Sends `request` and reads the reply until the peer closes, all within `timeoutMs`.
RequestOutcome deviceSocketRequest(const std::string& path, const std::string& request,
                                   int timeoutMs, std::string* reply);

// Whether `path` is a socket that refuses connections: left behind by a program that did not
// end cleanly (a listening socket takes its path only once it listens).
bool deviceSocketAbandoned(const std::string& path);

// Whether the process at the other end of a connected socket runs as this process's user.
bool peerIsSameUser(int socket);

}  // namespace platform
