// Host names resolved by a deadline. getaddrinfo cannot be given a time and may wait on a
// slow name server for as long as it likes, while a message waits and the device may end: a
// name is looked up on a thread of its own, which is left to finish alone when the deadline
// passes or the device ends first.
#pragma once

#include <netdb.h>

#include <chrono>
#include <memory>
#include <string>

#include "sms/wakeup.h"

namespace platform::sms::smpp {

struct AddressListFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

// The stream addresses of `host` and `port` (numeric ones at once); nothing, with `error`
// set, when the name does not resolve, or not by `deadline` or before `wakeup` stops.
AddressList lookUpAddresses(const std::string& host, const std::string& port,
                            std::chrono::steady_clock::time_point deadline, Wakeup* wakeup,
                            std::string* error);

}  // namespace platform::sms::smpp
