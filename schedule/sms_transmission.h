// Hands text messages to the phone's SMS service: open, send, close, every call; or, for the
// Dispatcher, handed over without waiting and the outcome taken later.
#pragma once

#include <chrono>
#include <optional>

#include "platform/sms.h"

// 1 when the SMS service accepted the message, 0 otherwise. `smscAddress` is read only when
// `useDefaultSmsc` is 0.
std::int32_t sendTextMessage(int statusReport, int useDefaultSmsc, LPCWSTR smscAddress,
                             LPCWSTR number, LPCWSTR message);

// One message handed to the SMS service without waiting, until its outcome is taken. The
// handle stays open meanwhile; a program that ends with the message in flight abandons it.
class TextMessageInFlight {
  public:
    TextMessageInFlight() = default;
    TextMessageInFlight(const TextMessageInFlight&) = delete;
    TextMessageInFlight& operator=(const TextMessageInFlight&) = delete;
    ~TextMessageInFlight();

    // Hands the message over, going on from `partsSent`. S_OK: it is on its way. Otherwise the
    // try failed at once and `reason` says why (SmsGetFailureReason).
    HRESULT handOver(LPCWSTR number, LPCWSTR message, const SMS_PARTS_SENT& partsSent,
                     WCHAR* reason, int reasonRoom);
    bool inFlight() const { return handle_ != nullptr; }
    // Never waits. True once the outcome came: `result`, how far the parts got, and why it
    // failed (empty after a success); the message is then no longer in flight.
    bool takeOutcome(HRESULT& result, SMS_PARTS_SENT& partsSent, WCHAR* reason, int reasonRoom);
    // The whole outcome the last takeOutcome took (its gateway ids for the receipts); empty
    // when it was lost or the last try failed at once.
    const SMS_SEND_OUTCOME& lastOutcome() const { return taken_; }
    // Waits, at most `limit`, until the outcome came, and keeps it for takeOutcome: for a
    // caller that must see it on its next look (a test on a device clock of its own).
    bool awaitOutcome(std::chrono::milliseconds limit);

  private:
    void close();
    void fillFrom(const SMS_SEND_OUTCOME& outcome, HRESULT& result, SMS_PARTS_SENT& partsSent,
                  WCHAR* reason, int reasonRoom);

    SMS_HANDLE handle_ = nullptr;
    SMS_MESSAGE_ID id_ = 0;
    std::optional<SMS_SEND_OUTCOME> held_;  // taken by awaitOutcome
    SMS_SEND_OUTCOME taken_{};
};
