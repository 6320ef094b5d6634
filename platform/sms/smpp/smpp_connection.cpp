#include "sms/smpp/smpp_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sms/smpp/address_lookup.h"

namespace platform::sms::smpp {
namespace {

using Clock = std::chrono::steady_clock;

std::string seconds(std::chrono::milliseconds timeout) {
    long long ms = timeout.count();
    return ms % 1000 ? std::to_string(ms) + " ms" : std::to_string(ms / 1000) + " s";
}

}  // namespace

Connection::~Connection() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

bool Connection::waitFor(short events, Deadline deadline, std::string* error) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            *error = "no answer within " + seconds(timeout_);
            return false;
        }
        pollfd p{socket_, events, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            *error = std::strerror(errno);
            return false;
        }
    }
}

bool Connection::connect(const std::string& host, const std::string& port, Deadline deadline,
                         std::string* error) {
    AddressList found = lookUpAddresses(host, port, deadline, error);
    if (!found) {
        return false;
    }
    *error = "no address";
    for (addrinfo* a = found.get(); a; a = a->ai_next) {
        int s =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) {
            *error = std::strerror(errno);
            continue;
        }
        socket_ = s;
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            break;
        }
        if (errno == EINPROGRESS && waitFor(POLLOUT, deadline, error)) {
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
        socket_ = -1;
    }
    return socket_ >= 0;
}

bool Connection::write(const std::string& pdu, Deadline deadline, std::string* error) {
    std::size_t sent = 0;
    while (sent < pdu.size()) {
        ssize_t n = ::send(socket_, pdu.data() + sent, pdu.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(POLLOUT, deadline, error)) {
                return false;
            }
        } else {
            *error = n < 0 ? std::strerror(errno) : "the connection was closed";
            return false;
        }
    }
    return true;
}

bool Connection::readExactly(std::string* out, std::size_t count, Deadline deadline,
                             std::string* error) {
    std::size_t start = out->size();
    out->resize(start + count);
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::recv(socket_, out->data() + start + got, count - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            *error = "the gateway closed the connection";
            return false;
        } else if (errno == EAGAIN || errno == EINTR) {
            if (!waitFor(POLLIN, deadline, error)) {
                return false;
            }
        } else {
            *error = std::strerror(errno);
            return false;
        }
    }
    return true;
}

std::optional<std::string> Connection::readPdu(Deadline deadline, std::string* error) {
    std::string pdu;
    if (!readExactly(&pdu, kHeaderSize, deadline, error)) {
        return std::nullopt;
    }
    auto header = decodeHeader(pdu);
    if (!header) {
        *error = "the gateway sent a PDU of an impossible length";
        return std::nullopt;
    }
    if (!readExactly(&pdu, header->length - kHeaderSize, deadline, error)) {
        return std::nullopt;
    }
    return pdu;
}

}  // namespace platform::sms::smpp
