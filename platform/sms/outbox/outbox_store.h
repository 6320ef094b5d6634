// The device's outbox: every message a program handed to the SMS service, in order, with the
// device time. It is what the network of this device sees; `vantrelo-device outbox` lists it.
#pragma once

#include <string>
#include <vector>

namespace platform::sms {

struct OutboxEntry {
    long long sequence = 0;
    std::string deviceTime;  // YYYY-MM-DD hh:mm:ss
    std::string number;      // UTF-8, exactly as given
    std::string text;        // UTF-8
    std::string encoding;    // "gsm7" or "ucs2"
    // The texts of the SMS it went as, in order (UTF-8); none for a message an older program
    // recorded.
    std::vector<std::string> parts;
};

// <root>/sms/outbox.db
std::string outboxPath(const std::string& deviceRoot);

// Appends the entry durably (its sequence in `sequence` when given); false with `error` set
// (a full disk, an unreadable store).
bool appendToOutbox(const std::string& deviceRoot, const OutboxEntry& entry, std::string* error,
                    long long* sequence = nullptr);

// Every entry in order; false with `error` when the store cannot be read. A device without an
// outbox has an empty one.
bool readOutbox(const std::string& deviceRoot, std::vector<OutboxEntry>* entries,
                std::string* error);

}  // namespace platform::sms
