// The SMS service under test: a device with its outbox, and the SMPP provider pointed at a
// real SMPP gateway (the npm package run as a child process).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sms.h"
#include "sms/outbox/outbox_store.h"
#include "testing/device_fixture.h"
#include "testing/scoped_environment.h"
#include "testing/smpp_peer.h"

namespace platform::testing {

inline SMS_ADDRESS addressOf(const std::u16string& number) {
    SMS_ADDRESS a{};
    a.smsatAddressType = SMSAT_NETWORKSPECIFIC;
    for (size_t i = 0; i < number.size(); ++i) {
        a.ptsAddress[i] = number[i];
    }
    return a;
}

// Sends one message on an open handle, the way the program does.
inline HRESULT send(SMS_HANDLE handle, const std::u16string& number, const std::u16string& text,
                    DWORD options = PS_MESSAGE_OPTION_NONE,
                    SMS_DATA_ENCODING encoding = SMSDE_OPTIMAL) {
    SMS_ADDRESS destination = addressOf(number);
    TEXT_PROVIDER_SPECIFIC_DATA specific{options, PS_MESSAGE_CLASS1, PSRO_NONE};
    SMS_MESSAGE_ID id = 0;
    return SmsSendMessage(
        handle, nullptr, &destination, nullptr, reinterpret_cast<const BYTE*>(text.data()),
        static_cast<DWORD>(2 * text.size()), reinterpret_cast<const BYTE*>(&specific),
        sizeof specific, encoding, 0, &id);
}

// Hands one message over without waiting: its id, or 0 with the failure in `result`.
inline SMS_MESSAGE_ID sendAsync(SMS_HANDLE handle, const std::u16string& number,
                                const std::u16string& text, HRESULT* result = nullptr) {
    SMS_ADDRESS destination = addressOf(number);
    TEXT_PROVIDER_SPECIFIC_DATA specific{PS_MESSAGE_OPTION_NONE, PS_MESSAGE_CLASS1, PSRO_NONE};
    SMS_MESSAGE_ID id = 0;
    HRESULT handed = SmsSendMessageAsync(
        handle, nullptr, &destination, nullptr, reinterpret_cast<const BYTE*>(text.data()),
        static_cast<DWORD>(2 * text.size()), reinterpret_cast<const BYTE*>(&specific),
        sizeof specific, SMSDE_OPTIMAL, 0, &id, nullptr);
    if (result) {
        *result = handed;
    }
    return id;
}

// Why the last SmsOpen or SmsSendMessage of this thread failed.
inline std::u16string failureReason() {
    WCHAR text[160];
    SmsGetFailureReason(text, 160);
    return text;
}

inline SMS_HANDLE open(HRESULT* result) {
    SMS_HANDLE handle = nullptr;
    *result = SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr);
    return handle;
}

// Asks `ready` again until it is true or a minute has passed, far beyond what the SMS thread
// takes on a loaded machine: what a test waits for comes, or the test fails.
template <class Ready>
bool eventually(Ready ready) {
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The outcome of a message handed over without waiting, once it is there.
inline std::optional<SMS_SEND_OUTCOME> outcomeOf(SMS_HANDLE handle, SMS_MESSAGE_ID id) {
    SMS_SEND_OUTCOME outcome{};
    HRESULT taken = S_FALSE;
    if (!eventually(
            [&] { return (taken = SmsGetMessageOutcome(handle, id, &outcome)) != S_FALSE; }) ||
        taken != S_OK) {
        return std::nullopt;
    }
    return outcome;
}

// The next receipt, once one comes.
inline std::optional<SMS_RECEIPT> receiptOf(SMS_HANDLE handle) {
    SMS_RECEIPT receipt{};
    HRESULT read = S_FALSE;
    if (!eventually([&] { return (read = SmsReadReceipt(handle, &receipt)) != S_FALSE; }) ||
        read != S_OK) {
        return std::nullopt;
    }
    return receipt;
}

class SmsTest : public DeviceTest {
  protected:
    // Every SMS setting a test or its gateway sets goes back to this when the test ends.
    void SetUp() override {
        DeviceTest::SetUp();
        for (const char* name :
             {"VANTRELO_SMS_PROVIDER", "VANTRELO_SMS_NETWORK", "VANTRELO_SMS_REFUSE",
              "VANTRELO_SMS_TIMEOUT", "VANTRELO_SMPP_HOST", "VANTRELO_SMPP_PORT",
              "VANTRELO_SMPP_SYSTEM_ID", "VANTRELO_SMPP_PASSWORD", "VANTRELO_SMPP_SYSTEM_TYPE",
              "VANTRELO_SMPP_SOURCE_ADDR", "VANTRELO_SMPP_LONG", "VANTRELO_SMPP_KEEPALIVE",
              "VANTRELO_SMPP_THROUGHPUT", "VANTRELO_SMS_RECEIPTS", "VANTRELO_SMS_DELIVER",
              "VANTRELO_SMS_RETRIES"}) {
            environment.unset(name);
        }
    }
    std::vector<sms::OutboxEntry> outbox() {
        std::vector<sms::OutboxEntry> entries;
        std::string error;
        EXPECT_TRUE(sms::readOutbox(deviceRoot(), &entries, &error)) << error;
        return entries;
    }

    ScopedEnvironment environment;
};

// SMPP against the npm gateway; skipped, with the reason, where it cannot run.
class SmppTest : public SmsTest {
  protected:
    void SetUp() override {
        SmsTest::SetUp();
        if (auto missing = SmppPeer::unavailable()) {
            GTEST_SKIP() << *missing;
        }
    }
    // No pacing unless a test asks for it: the parts go as fast as the gateway takes them.
    void start(const std::string& mode, const std::vector<std::string>& options = {}) {
        peer = std::make_unique<SmppPeer>(mode, options);
        ASSERT_TRUE(peer->listening()) << "the SMPP peer did not start";
        peer->useForSms();
        environment.set("VANTRELO_SMPP_SYSTEM_ID", "vantrelo");
        environment.set("VANTRELO_SMPP_PASSWORD", "s3cr3tpw");
        environment.set("VANTRELO_SMPP_SYSTEM_TYPE", "phone");
        environment.set("VANTRELO_SMPP_SOURCE_ADDR", "+4930123");
        environment.set("VANTRELO_SMS_TIMEOUT", "1");
        environment.set("VANTRELO_SMPP_THROUGHPUT", "0");
    }
    SmppPeer::Event expect(const std::string& name) {
        auto event = peer->next();
        EXPECT_TRUE(event) << "no " << name << " from the peer";
        if (!event) {
            return {};
        }
        EXPECT_EQ(event->name, name);
        return *event;
    }
    std::unique_ptr<SmppPeer> peer;
};

}  // namespace platform::testing
