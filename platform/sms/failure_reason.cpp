/*
 * Keeps one failure sentence for each thread and maps result codes and gateway statuses to such
 * sentences. A call clears the reason, may note a specific one on the way, and settles with its
 * final result, which fills in a general sentence only where none was noted.
 */
#include "sms/failure_reason.h"

#include <cstdio>

#include "platform/sms.h"

namespace platform::sms {
namespace {

constexpr std::uint32_t kStatusMessageQueueFull = 0x00000014;
constexpr std::uint32_t kStatusThrottled = 0x00000058;

thread_local std::string reason;
// Tells a noted sentence from one that settling filled in; only a noted one survives a later
// failed settle.
thread_local bool noted = false;

std::string statusText(std::uint32_t status) {
    // The text needs 18 bytes: 9 for "status 0x", 8 digits and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "status 0x%08X", status);
    return text;
}

}  // namespace

std::string failureSentence(HRESULT result) {
    switch (result) {
        case SMS_E_NETWORK_UNAVAILABLE:
            return "The message did not reach the network.";
        case SMS_E_TIMEOUT:
            return "No answer came for the message, so it may have gone.";
        case SMS_E_REFUSED:
            return "The network refused the number or the message.";
        case E_INVALIDARG:
            return "The SMS service cannot send this message.";
        default:
            return "The SMS service could not take the message.";
    }
}

void clearFailureReason() {
    reason.clear();
    noted = false;
}

void noteFailureReason(std::string sentence) {
    reason = std::move(sentence);
    noted = true;
}

void settleFailureReason(HRESULT result) {
    if (SUCCEEDED(result)) {
        clearFailureReason();
    } else if (!noted) {
        // Leaves noted false, so settling again with another failure replaces this sentence
        // instead of keeping a stale one.
        reason = failureSentence(result);
    }
}

const std::string& failureReason() {
    return reason;
}

Failure submitStatusFailure(std::uint32_t status) {
    // Throttling and a full queue are singled out because they are temporary: they share the
    // result of an unreachable network, while other statuses count as a refusal.
    if (status == kStatusThrottled) {
        return {SMS_E_NETWORK_UNAVAILABLE,
                "The SMS gateway was too busy to take the message (" + statusText(status) + ")."};
    }
    if (status == kStatusMessageQueueFull) {
        return {SMS_E_NETWORK_UNAVAILABLE,
                "The SMS gateway's queue was full (" + statusText(status) + ")."};
    }
    return {SMS_E_REFUSED, "The network refused the message (" + statusText(status) + ")."};
}

Failure bindStatusFailure(std::uint32_t status) {
    return {SMS_E_NETWORK_UNAVAILABLE,
            "The SMS gateway refused the bind (" + statusText(status) + ")."};
}

}  // namespace platform::sms
