#include "sms/smpp/address_lookup.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::sms::smpp {
namespace {

// Shared by the caller and the thread that looks the name up; whoever is last frees it.
struct Lookup {
    std::string host;
    std::string port;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;  // the caller stopped waiting: the thread frees what it found
    int code = 0;
    addrinfo* found = nullptr;
};

addrinfo streamHints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

void lookUp(const std::shared_ptr<Lookup>& lookup) {
    addrinfo hints = streamHints(0);
    addrinfo* found = nullptr;
    int code = ::getaddrinfo(lookup->host.c_str(), lookup->port.c_str(), &hints, &found);
    std::lock_guard guard(lookup->lock);
    if (lookup->abandoned) {
        if (code == 0) {
            ::freeaddrinfo(found);
        }
        return;
    }
    lookup->done = true;
    lookup->code = code;
    lookup->found = code == 0 ? found : nullptr;
    lookup->finished.notify_all();
}

}  // namespace

AddressList lookUpAddresses(const std::string& host, const std::string& port,
                            std::chrono::steady_clock::time_point deadline, std::string* error) {
    // An address given as numbers needs no name server.
    addrinfo numeric = streamHints(AI_NUMERICHOST | AI_NUMERICSERV);
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &numeric, &found) == 0) {
        return AddressList(found);
    }
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    lookup->port = port;
    try {
        std::thread([lookup] { lookUp(lookup); }).detach();
    } catch (const std::system_error& e) {
        *error = std::string("the address cannot be looked up: ") + e.what();
        return nullptr;
    }
    std::unique_lock guard(lookup->lock);
    if (!lookup->finished.wait_until(guard, deadline, [&] { return lookup->done; })) {
        lookup->abandoned = true;
        *error = "the address was not resolved in time";
        return nullptr;
    }
    if (lookup->code != 0) {
        *error = std::string("the address cannot be resolved: ") + ::gai_strerror(lookup->code);
        return nullptr;
    }
    return AddressList(lookup->found);
}

}  // namespace platform::sms::smpp
