/*
 * Sends text through the SMS service in two ways that share the address and option helpers.
 * sendTextMessage opens a handle, sends and closes it within one call. TextMessageInFlight keeps
 * the handle and message id after handOver, and takeOutcome asks for the result until it is there,
 * then closes. awaitOutcome may come in between; it parks the result in held_, where takeOutcome
 * looks before it asks the service.
 */
#include "schedule/sms_transmission.h"

#include <cstring>
#include <thread>

#include "platform/wide_string.h"

namespace {

// The address field keeps its terminator: at most 255 characters are copied, the rest of the
// field is zeros.
void fillAddress(SMS_ADDRESS* address, LPCWSTR text) {
    std::memset(address, 0, sizeof *address);
    address->smsatAddressType = SMSAT_NETWORKSPECIFIC;
    // A null text gives an empty address.
    lstrcpynW(address->ptsAddress, text ? text : u"", SMS_MAX_ADDRESS_LENGTH);
}

TEXT_PROVIDER_SPECIFIC_DATA specificData(int statusReport) {
    TEXT_PROVIDER_SPECIFIC_DATA specific{};
    specific.dwMessageOptions =
        statusReport ? PS_MESSAGE_OPTION_STATUSREPORT : PS_MESSAGE_OPTION_NONE;
    specific.psMessageClass = PS_MESSAGE_CLASS1;
    specific.psReplaceOption = PSRO_NONE;
    return specific;
}

HRESULT sendOnce(int statusReport, int useDefaultSmsc, LPCWSTR smscAddress, LPCWSTR number,
                 LPCWSTR message, SMS_PARTS_SENT& partsSent) {
    SMS_HANDLE handle = nullptr;
    HRESULT opened = SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr);
    if (FAILED(opened)) {
        return opened;
    }
    // Left unset when the default centre is used, and then a null pointer is passed in its place.
    SMS_ADDRESS serviceCentre;
    if (!useDefaultSmsc) {
        fillAddress(&serviceCentre, smscAddress);
    }
    SMS_ADDRESS destination;
    fillAddress(&destination, number);

    TEXT_PROVIDER_SPECIFIC_DATA specific = specificData(statusReport);
    SMS_MESSAGE_ID messageId = 0;
    // The length is in bytes without the terminator: "Hello" is 10.
    HRESULT sent = SmsSendMessageParts(
        handle, useDefaultSmsc ? nullptr : &serviceCentre, &destination, nullptr,
        reinterpret_cast<const BYTE*>(message), static_cast<DWORD>(2 * lstrlenW(message)),
        reinterpret_cast<const BYTE*>(&specific), sizeof specific, SMSDE_OPTIMAL,
        SMS_OPTION_DELIVERY_NONE, &messageId, &partsSent);
    SmsClose(handle);
    return sent;
}

}  // namespace

std::int32_t sendTextMessage(int statusReport, int useDefaultSmsc, LPCWSTR smscAddress,
                             LPCWSTR number, LPCWSTR message) {
    // Starts with no parts sent, and whatever progress comes back is dropped: this way of sending
    // keeps nothing for a retry.
    SMS_PARTS_SENT fromNone{};
    return SUCCEEDED(sendOnce(statusReport, useDefaultSmsc, smscAddress, number, message, fromNone))
               ? 1
               : 0;
}

TextMessageInFlight::~TextMessageInFlight() {
    close();
}

// Can be called repeatedly. It leaves taken_ alone, so that lastOutcome still answers after
// takeOutcome has closed the handle.
void TextMessageInFlight::close() {
    if (handle_) {
        SmsClose(handle_);
    }
    handle_ = nullptr;
    id_ = 0;
    held_.reset();
}

HRESULT TextMessageInFlight::handOver(LPCWSTR number, LPCWSTR message,
                                      const SMS_PARTS_SENT& partsSent, WCHAR* reason,
                                      int reasonRoom) {
    // An object holds one message at a time: one still in flight is given up here.
    close();
    taken_ = SMS_SEND_OUTCOME{};
    SMS_HANDLE handle = nullptr;
    HRESULT result = SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr);
    if (SUCCEEDED(result)) {
        SMS_ADDRESS destination;
        fillAddress(&destination, number);
        TEXT_PROVIDER_SPECIFIC_DATA specific = specificData(0);
        result = SmsSendMessageAsync(
            handle, nullptr, &destination, nullptr, reinterpret_cast<const BYTE*>(message),
            static_cast<DWORD>(2 * lstrlenW(message)), reinterpret_cast<const BYTE*>(&specific),
            sizeof specific, SMSDE_OPTIMAL, SMS_OPTION_DELIVERY_NONE, &id_, &partsSent);
        // Stored even when the send failed, so that close() below releases it.
        handle_ = handle;
    }
    // Asked before close(), so that no other service call comes between the try and its reason.
    SmsGetFailureReason(reason, reasonRoom);
    if (FAILED(result)) {
        close();
    }
    return result;
}

bool TextMessageInFlight::awaitOutcome(std::chrono::milliseconds limit) {
    // A steady clock, so a change of the device's time neither shortens nor lengthens the wait.
    auto until = std::chrono::steady_clock::now() + limit;
    while (handle_ && !held_) {
        SMS_SEND_OUTCOME outcome{};
        HRESULT taken = SmsGetMessageOutcome(handle_, id_, &outcome);
        // S_FALSE means still under way. The service is asked before the time is checked, so a
        // limit of 0 still gets one look. With nothing in flight the loop is skipped and the
        // answer is true.
        if (taken != S_FALSE) {
            if (taken != S_OK) {
                outcome.hrResult = taken;  // lost: takeOutcome says so
            }
            held_ = outcome;
        } else if (std::chrono::steady_clock::now() >= until) {
            return false;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

void TextMessageInFlight::fillFrom(const SMS_SEND_OUTCOME& outcome, HRESULT& result,
                                   SMS_PARTS_SENT& partsSent, WCHAR* reason, int reasonRoom) {
    result = outcome.hrResult;
    // Only the low 16 bits of both numbers are kept.
    partsSent.reference = static_cast<WORD>(outcome.dwReference);
    partsSent.partsAccepted = static_cast<WORD>(outcome.dwPartsAccepted);
    lstrcpynW(reason, outcome.ptsReason, reasonRoom);
}

bool TextMessageInFlight::takeOutcome(HRESULT& result, SMS_PARTS_SENT& partsSent, WCHAR* reason,
                                      int reasonRoom) {
    SMS_SEND_OUTCOME outcome{};
    HRESULT taken = S_OK;
    if (held_) {
        outcome = *held_;
        // A parked outcome counts as real only if it carries this message's id; a lost one is told
        // by its id not matching.
        taken = outcome.smsMessageId == id_ ? S_OK : E_INVALIDARG;
    } else {
        taken = SmsGetMessageOutcome(handle_, id_, &outcome);
    }
    // Still under way: the caller's variables are left untouched and the message stays in flight.
    if (taken == S_FALSE) {
        return false;
    }
    // Emptied first, so that a lost message does not leave an older outcome behind for
    // lastOutcome.
    taken_ = SMS_SEND_OUTCOME{};
    if (taken == S_OK) {
        taken_ = outcome;
        fillFrom(outcome, result, partsSent, reason, reasonRoom);
    } else {
        // The service lost the message (it ended): whether it went is not known.
        result = SMS_E_TIMEOUT;
        // partsSent is not changed here. SMS_E_TIMEOUT is not the code SendRetries::afterTry
        // retries on, so a message that may have gone is not sent twice.
        lstrcpynW(reason, u"No answer came for the message, so it may have gone.", reasonRoom);
    }
    close();
    return true;
}
