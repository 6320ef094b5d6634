/*
 * Drives one non-blocking socket so that every wait also watches the Wakeup and a deadline.
 * Writing and reading try the socket first and call waitFor only when it would block or was
 * interrupted. Reading gathers octets in input_, from which takeBuffered cuts a PDU once it is
 * whole. Each failing step records its kind in failure_, which tells callers whether the
 * connection can still be used.
 */
#include "sms/smpp/smpp_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sms/smpp/address_lookup.h"

namespace platform::sms::smpp {

// Whole seconds are shown as seconds, anything else in milliseconds: 2000 gives "2 s", 2500 gives
// "2500 ms".
std::string durationText(std::chrono::milliseconds time) {
    long long ms = time.count();
    return ms % 1000 ? std::to_string(ms) + " ms" : std::to_string(ms / 1000) + " s";
}

Connection::~Connection() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

// Returns false so that a step can record its failure and leave in one statement.
bool Connection::fail(Failure failure, std::string text, std::string* error) {
    failure_ = failure;
    *error = std::move(text);
    return false;
}

// True once the socket reports anything, an error or hang-up included; the caller's next socket
// call then finds out which. The remaining time is worked out anew each round, so interruptions
// and wakes do not lengthen the wait.
bool Connection::waitFor(short events, Deadline deadline, std::string* error) {
    for (;;) {
        if (wakeup_ && wakeup_->stopping()) {
            return fail(Failure::Stopped, "the device ended", error);
        }
        int wait = pollMilliseconds(deadline);
        if (wait == 0) {
            return fail(Failure::Deadline, "no answer within " + durationText(timeout_), error);
        }
        pollfd p[2] = {{socket_, events, 0}, {wakeup_ ? wakeup_->fd() : -1, POLLIN, 0}};
        int ready = ::poll(p, 2, wait);
        if (ready < 0 && errno != EINTR) {
            return fail(Failure::Broken, std::strerror(errno), error);
        }
        if (ready > 0 && p[0].revents) {
            return true;
        }
        if (ready > 0 && p[1].revents) {
            wakeup_->take();  // a message handed over waits for this step
        }
    }
}

bool Connection::connect(const std::string& host, const std::string& port, Deadline deadline,
                         std::string* error) {
    failure_ = Failure::None;
    AddressList found = lookUpAddresses(host, port, deadline, wakeup_, error);
    if (!found) {
        failure_ = wakeup_ && wakeup_->stopping() ? Failure::Stopped : Failure::Broken;
        return false;
    }
    *error = "no address";
    // The addresses are tried in turn under the one deadline, so a slow first address leaves less
    // time for the next.
    for (addrinfo* a = found.get(); a; a = a->ai_next) {
        int s =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) {
            *error = std::strerror(errno);
            continue;
        }
        // Set before the connection stands, because waitFor polls socket_.
        socket_ = s;
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            break;
        }
        if (errno == EINPROGRESS && waitFor(POLLOUT, deadline, error)) {
            // A socket becomes writable when its connect has ended either way; SO_ERROR tells
            // success (0) from failure.
            int failure = 0;
            socklen_t size = sizeof failure;
            ::getsockopt(s, SOL_SOCKET, SO_ERROR, &failure, &size);
            if (failure == 0) {
                break;
            }
            *error = std::strerror(failure);
        } else if (errno != EINPROGRESS) {
            *error = std::strerror(errno);
        }
        ::close(s);
        // The descriptor is closed already; forgetting it keeps the destructor from closing that
        // number again.
        socket_ = -1;
        if (failure_ == Failure::Stopped) {
            return false;
        }
    }
    // No address worked, so even a passed deadline counts as Broken here: there is no socket to go
    // on with.
    if (socket_ < 0) {
        failure_ = Failure::Broken;
        return false;
    }
    // An earlier address may have left a failure behind although a later one connected.
    failure_ = Failure::None;
    return true;
}

bool Connection::write(const std::string& pdu, Deadline deadline, std::string* error) {
    std::size_t sent = 0;
    while (sent < pdu.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        ssize_t n = ::send(socket_, pdu.data() + sent, pdu.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(POLLOUT, deadline, error)) {
                // Half a PDU on the wire leaves nothing the gateway could read after it.
                if (sent > 0) {
                    failure_ = Failure::Broken;
                }
                return false;
            }
        } else {
            return fail(Failure::Broken, n < 0 ? std::strerror(errno) : "the connection was closed",
                        error);
        }
    }
    return true;
}

// Returns nothing in two cases: more octets are needed, with failure_ untouched, or the length is
// impossible, with failure_ set to Broken. readPdu tells them apart by failure_.
std::optional<std::string> Connection::takeBuffered(std::string* error) {
    if (input_.size() < kHeaderSize) {
        return std::nullopt;
    }
    auto header = decodeHeader(input_);
    if (!header) {
        fail(Failure::Broken, "the gateway sent a PDU of an impossible length", error);
        return std::nullopt;
    }
    if (input_.size() < header->length) {
        return std::nullopt;
    }
    std::string pdu = input_.substr(0, header->length);
    input_.erase(0, header->length);
    return pdu;
}

std::optional<std::string> Connection::readPdu(Deadline deadline, std::string* error) {
    for (;;) {
        if (auto pdu = takeBuffered(error)) {
            return pdu;
        }
        if (failure_ == Failure::Broken) {
            return std::nullopt;
        }
        // At most the rest of one header or one PDU: what follows stays in the socket.
        std::size_t want = kHeaderSize;
        // With fewer than 16 octets there is no header yet and the aim stays at 16. For a PDU of
        // 40 octets the first reads gather 16, the later ones the remaining 24.
        if (auto header = decodeHeader(input_)) {
            want = header->length;
        }
        std::size_t start = input_.size();
        // want is larger than start here, since takeBuffered would otherwise have returned a PDU
        // or failed. The recv therefore asks for at least one octet, and a result of 0 can only
        // mean that the gateway closed the connection.
        input_.resize(want);
        ssize_t n = ::recv(socket_, input_.data() + start, want - start, 0);
        // Shrinks back to what really arrived, so no filler octets are taken for input; on an
        // error the earlier octets stay.
        input_.resize(start + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n == 0) {
            fail(Failure::Broken, "the gateway closed the connection", error);
            return std::nullopt;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            fail(Failure::Broken, std::strerror(errno), error);
            return std::nullopt;
        }
        if (n < 0 && !waitFor(POLLIN, deadline, error)) {
            return std::nullopt;
        }
    }
}

Connection::Ready Connection::waitForData(Deadline until, std::string* error) {
    // Octets already read no longer show up in poll. They may be only the start of a PDU, in which
    // case readPdu waits for the rest.
    if (!input_.empty()) {
        return Ready::Data;
    }
    for (;;) {
        if (wakeup_ && wakeup_->stopping()) {
            fail(Failure::Stopped, "the device ended", error);
            return Ready::Failed;
        }
        pollfd p[2] = {{socket_, POLLIN, 0}, {wakeup_ ? wakeup_->fd() : -1, POLLIN, 0}};
        int ready = ::poll(p, 2, pollMilliseconds(until));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            fail(Failure::Broken, std::strerror(errno), error);
            return Ready::Failed;
        }
        // Running out of time is an ordinary outcome here and leaves failure_ as it was.
        if (ready == 0) {
            return Ready::Time;
        }
        if (p[0].revents) {
            return Ready::Data;
        }
        // Only the Wakeup can have ended this poll, so wakeup_ is not null. If it is stopping, the
        // next round reports that as a failure.
        wakeup_->take();
        if (!wakeup_->stopping()) {
            return Ready::Woken;
        }
    }
}

}  // namespace platform::sms::smpp
