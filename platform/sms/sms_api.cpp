// The SMS service's calls: each checks what it is given on the caller's thread, with the
// settings as they are now ([sms] provider, VANTRELO_SMS_PROVIDER: outbox, the default, smpp
// or gammu), and hands the message to the device's SMS thread (sms_service.h).
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "kernel/device_log.h"
#include "kernel/device_services.h"
#include "kernel/json_text.h"
#include "kernel/utf.h"
#include "platform/sms.h"
#include "platform/wide_string.h"
#include "sms/dialled_number.h"
#include "sms/failure_reason.h"
#include "sms/provider_settings.h"
#include "sms/sms_message.h"
#include "sms/sms_service.h"

namespace {

using platform::sms::Job;
using platform::sms::SendOutcome;
using platform::sms::SmsService;

SmsService& service() {
    return platform::device().get<SmsService>();
}

// One log line for a number no provider is given; the number is quoted with escapes, as it
// may hold anything.
void refuseNumber(const std::u16string& written) {
    // An empty field gets a line of its own, since quoting it would show nothing but a pair of
    // quotes.
    if (written.empty()) {
        platform::deviceLog("sms: a message without a number is refused; nothing was sent");
        return;
    }
    platform::deviceLog("sms: " + platform::jsonString(platform::toUtf8(written)) +
                        " is not a phone number (digits, * and #, a leading +, and spaces, "
                        "dashes, dots, brackets or slashes between them); nothing was sent");
}

// An address field's text up to its terminator (the whole field when it has none).
std::u16string addressText(const SMS_ADDRESS& address) {
    size_t n = 0;
    // The bound is tested before the unit is read, so a field filled to its last unit without a
    // terminator is not read past its end.
    while (n < SMS_MAX_ADDRESS_LENGTH && address.ptsAddress[n]) {
        ++n;
    }
    return std::u16string(address.ptsAddress, n);
}

// The settings as they are now, checked: false (with one log line) when nothing can be sent.
bool settingsInForce() {
    // The two texts have different readers: the exact cause goes to the device log, a general
    // sentence to whoever asks SmsGetFailureReason.
    std::string unusable;
    if (!platform::sms::takeCurrentSmsSettings(&unusable)) {
        platform::deviceLog("sms: " + unusable + "; nothing was sent");
        platform::sms::noteFailureReason("The SMS settings cannot be used.");
        return false;
    }
    return true;
}

// The message SmsSendMessage's arguments describe, with the settings it goes with: S_OK, or
// why it cannot go at all.
HRESULT prepare(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre, const SMS_ADDRESS* destination,
                const BYTE* data, DWORD dataSize, const BYTE* providerData, DWORD providerDataSize,
                SMS_DATA_ENCODING encoding, Job* job) {
    // The checks go from the handle to the arguments, the encoding, the settings and last the
    // number. Only the last two log a line and note a reason of their own; the earlier ones just
    // return a code.
    if (!service().isOpen(handle)) {
        return E_HANDLE;
    }
    // dataSize counts bytes of UTF-16 text, so an odd size would end in half a unit. Null data
    // with size 0 is an empty message and goes on. Provider data shorter than the structure is
    // refused because the memcpy below reads the whole structure.
    if (!destination || (dataSize % 2) || (dataSize && !data) ||
        (providerData && providerDataSize < sizeof(TEXT_PROVIDER_SPECIFIC_DATA))) {
        return E_INVALIDARG;
    }
    using platform::sms::Encoding;
    platform::sms::OutgoingMessage& message = job->message;
    // Each unit is put together from two bytes, low byte first, so `data` needs no alignment: AC
    // 20 becomes 0x20AC, the euro sign.
    for (DWORD i = 0; i < dataSize; i += 2) {
        message.text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    // The request can only confirm this choice or widen it. GSM asked for a text outside its
    // alphabet is refused rather than sent with characters lost, while UCS-2 can be asked for with
    // any text, at the price of more parts.
    Encoding chosen = platform::sms::optimalEncoding(message.text);
    switch (encoding) {
        case SMSDE_OPTIMAL:
            break;
        case SMSDE_GSM:
            if (chosen != Encoding::Gsm7) {
                return E_INVALIDARG;
            }
            break;
        case SMSDE_UCS2:
            chosen = Encoding::Ucs2;
            break;
        default:
            return E_INVALIDARG;
    }
    if (!settingsInForce()) {
        return E_FAIL;
    }
    std::u16string written = addressText(*destination);
    auto number = platform::sms::dialledNumber(written);
    if (!number) {
        refuseNumber(written);
        platform::sms::noteFailureReason("The number is not a phone number.");
        return SMS_E_REFUSED;
    }
    message.number = std::move(*number);
    if (serviceCentre) {
        message.serviceCentre = addressText(*serviceCentre);
    }
    if (providerData) {
        TEXT_PROVIDER_SPECIFIC_DATA specific{};
        // Copied out rather than cast, since the caller's bytes may lie at any address; whatever
        // follows the structure in a longer buffer is ignored.
        std::memcpy(&specific, providerData, sizeof specific);
        message.statusReport = specific.dwMessageOptions & PS_MESSAGE_OPTION_STATUSREPORT;
    }
    // Encoding happens before the hand-over, so the number of parts is known on the caller's
    // thread: handOverAsync checks it against its limit, and sendOne later reports it as the
    // outcome's parts.
    message.encoded = platform::sms::encodeText(message.text, chosen);
    // The job carries the settings in force now; sendOne reads the provider from them on the SMS
    // thread.
    job->settings = platform::sms::SmsSettings::current();
    return S_OK;
}

// Bytes as the gateway sent them, one character each, cut to `room` with the terminator.
void copyOctets(WCHAR* to, std::size_t room, std::string_view octets) {
    // `room` must be at least 1: with 0 the subtraction would wrap round and no longer bound the
    // copy.
    std::size_t n = std::min(octets.size(), room - 1);
    for (std::size_t i = 0; i < n; ++i) {
        // Going through unsigned char keeps octet E9 as 0x00E9; where char is signed, a direct
        // assignment would give 0xFFE9, which octetsOf could not turn back.
        to[i] = static_cast<unsigned char>(octets[i]);
    }
    to[n] = 0;
}

// The way back from copyOctets, for ids a caller kept. Null gives an empty string. One unit above
// 0xFF empties the whole result, since cutting 0x0141 down to 0x41 would let a foreign text pass
// for an id with an "A" in it.
std::string octetsOf(LPCWSTR text) {
    std::string octets;
    for (; text && *text; ++text) {
        if (*text > 0xFF) {
            return {};  // no gateway wrote this
        }
        octets.push_back(static_cast<char>(*text));
    }
    return octets;
}

void copyText(WCHAR* to, int room, const std::string& utf8) {
    std::u16string text = platform::toUtf16(utf8);
    // One unit of `room` is kept for the terminator, and WholeCharacterUnits has the last word on
    // where the text is cut, so fewer than room - 1 units may be copied.
    int n = WholeCharacterUnits(text.c_str(), std::min(static_cast<int>(text.size()), room - 1));
    std::copy(text.begin(), text.begin() + n, to);
    to[n] = 0;
}

void fill(SMS_SEND_OUTCOME* to, SMS_MESSAGE_ID id, const SendOutcome& outcome) {
    // Zeroing everything first leaves the id slots that are not filled below empty instead of
    // holding what the caller's memory held.
    std::memset(to, 0, sizeof *to);
    to->smsMessageId = id;
    to->hrResult = outcome.result;
    to->dwParts = static_cast<DWORD>(outcome.parts);
    to->dwPartsAccepted = static_cast<DWORD>(outcome.sent.accepted);
    to->dwReference = outcome.sent.reference;
    // dwGatewayIds reports the clamped count, so a caller that loops up to it reads only entries
    // filled in here.
    std::size_t ids = std::min<std::size_t>(outcome.gatewayIds.size(), SMS_MAX_MESSAGE_PARTS);
    to->dwGatewayIds = static_cast<DWORD>(ids);
    for (std::size_t i = 0; i < ids; ++i) {
        copyOctets(to->rgGatewayIds[i].ptsId, SMS_MAX_GATEWAY_ID_LENGTH, outcome.gatewayIds[i]);
    }
    to->fReceipts = outcome.receipts ? TRUE : FALSE;
    copyText(to->ptsReason, SMS_MAX_REASON_LENGTH, outcome.reason);
}

// A wrong type or a null argument leaves `handle` untouched; later refusals leave it null.
// Receiving alone answers E_NOTIMPL, while any other mode than sending is an invalid argument.
HRESULT openHandle(LPCWSTR provider, DWORD mode, SMS_HANDLE* handle) {
    if (!handle || !provider || lstrcmpW(provider, SMS_MSGTYPE_TEXT) != 0) {
        return E_INVALIDARG;
    }
    *handle = nullptr;
    if (mode != SMS_MODE_SEND) {
        return mode == SMS_MODE_RECEIVE ? E_NOTIMPL : E_INVALIDARG;
    }
    // Unusable settings show up when the handle is opened, before a message is written. prepare
    // checks again for each message, as they may have changed by then.
    if (!settingsInForce()) {
        return E_FAIL;
    }
    *handle = service().open();
    return S_OK;
}

// Blocks the caller's thread until the SMS thread has finished the message. `partsSent` must not
// be null, which SmsSendMessageParts sees to; it is read for where to go on from and written with
// how far this try got.
HRESULT sendAndWait(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                    const SMS_ADDRESS* destination, const BYTE* data, DWORD dataSize,
                    const BYTE* providerData, DWORD providerDataSize, SMS_DATA_ENCODING encoding,
                    SMS_MESSAGE_ID* messageId, SMS_PARTS_SENT* partsSent) {
    // Cleared before anything can fail, so a refused message leaves 0, which handOver never gives
    // out as an id.
    if (messageId) {
        *messageId = 0;
    }
    Job job;
    HRESULT prepared = prepare(handle, serviceCentre, destination, data, dataSize, providerData,
                               providerDataSize, encoding, &job);
    if (FAILED(prepared)) {
        return prepared;
    }
    // With partsAccepted 2 from an earlier try, the job starts with two parts counted as accepted,
    // under the reference they went with.
    job.sent = {partsSent->reference, partsSent->partsAccepted};
    SMS_MESSAGE_ID id = service().handOver(handle, std::move(job), true);
    if (!id) {
        // handOver answers 0 for a closed handle, a device that is ending or a thread that cannot
        // start; asking for the handle again tells the first from the other two.
        return service().isOpen(handle) ? E_FAIL : E_HANDLE;
    }
    // Set before the wait, so the caller has the id even when sending then fails.
    if (messageId) {
        *messageId = id;
    }
    SendOutcome outcome = service().awaitOutcome(id);
    // Written back before the result is looked at, so a failed try also leaves its progress in the
    // caller's structure, ready to be passed in again.
    partsSent->reference = outcome.sent.reference;
    partsSent->partsAccepted = static_cast<WORD>(outcome.sent.accepted);
    if (FAILED(outcome.result)) {
        platform::sms::noteFailureReason(outcome.reason);
    }
    return outcome.result;
}

// Returns as soon as the message is queued. Here `partsSent` may be null and is only read: the
// progress of this try comes back through SmsGetMessageOutcome.
HRESULT handOverAsync(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                      const SMS_ADDRESS* destination, const BYTE* data, DWORD dataSize,
                      const BYTE* providerData, DWORD providerDataSize, SMS_DATA_ENCODING encoding,
                      SMS_MESSAGE_ID* messageId, const SMS_PARTS_SENT* partsSent) {
    // The id is the caller's only key to the outcome, so unlike in sendAndWait it cannot be left
    // out.
    if (!messageId) {
        return E_INVALIDARG;
    }
    *messageId = 0;
    Job job;
    HRESULT prepared = prepare(handle, serviceCentre, destination, data, dataSize, providerData,
                               providerDataSize, encoding, &job);
    if (FAILED(prepared)) {
        return prepared;
    }
    // SMS_SEND_OUTCOME has room for a fixed number of gateway ids, one per part. The check comes
    // after prepare because only the encoded text tells the parts. sendAndWait fills no such
    // structure and has no limit of this kind.
    if (job.message.encoded.parts.size() > SMS_MAX_MESSAGE_PARTS) {
        platform::deviceLog("sms: a message of more than " + std::to_string(SMS_MAX_MESSAGE_PARTS) +
                            " parts cannot be sent without waiting; nothing was sent");
        platform::sms::noteFailureReason("The message is too long to be sent.");
        return E_INVALIDARG;
    }
    if (partsSent) {
        job.sent = {partsSent->reference, partsSent->partsAccepted};
    }
    // Not awaited: takeOutcome may hand out the result, and closing the handle discards it.
    SMS_MESSAGE_ID id = service().handOver(handle, std::move(job), false);
    if (!id) {
        return service().isOpen(handle) ? E_FAIL : E_HANDLE;
    }
    *messageId = id;
    return S_OK;
}

}  // namespace

const char* platform::sms::encodingName(Encoding encoding) {
    return encoding == Encoding::Gsm7 ? "gsm7" : "ucs2";
}

HRESULT SmsOpen(LPCWSTR provider, DWORD mode, SMS_HANDLE* handle, HANDLE* messageAvailableEvent) {
    if (messageAvailableEvent) {
        *messageAvailableEvent = nullptr;
    }
    // The order matters: an earlier call's reason is cleared first, the work may note its own, and
    // the result is settled last. The sending calls below do the same.
    platform::sms::clearFailureReason();
    HRESULT result = openHandle(provider, mode, handle);
    platform::sms::settleFailureReason(result);
    return result;
}

HRESULT SmsSendMessage(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                       const SMS_ADDRESS* destination, const SYSTEMTIME* validityPeriod,
                       const BYTE* data, DWORD dataSize, const BYTE* providerData,
                       DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                       SMS_MESSAGE_ID* messageId) {
    // The progress is dropped with this local, so calling again sends the whole message again; a
    // caller that wants to resume uses SmsSendMessageParts.
    SMS_PARTS_SENT fromNone{};
    return SmsSendMessageParts(handle, serviceCentre, destination, validityPeriod, data, dataSize,
                               providerData, providerDataSize, encoding, options, messageId,
                               &fromNone);
}

HRESULT SmsSendMessageParts(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                            const SMS_ADDRESS* destination, const SYSTEMTIME*, const BYTE* data,
                            DWORD dataSize, const BYTE* providerData, DWORD providerDataSize,
                            SMS_DATA_ENCODING encoding, DWORD, SMS_MESSAGE_ID* messageId,
                            SMS_PARTS_SENT* partsSent) {
    platform::sms::clearFailureReason();
    // Null is refused here because sendAndWait uses `partsSent` unchecked.
    HRESULT result =
        partsSent ? sendAndWait(handle, serviceCentre, destination, data, dataSize, providerData,
                                providerDataSize, encoding, messageId, partsSent)
                  : E_INVALIDARG;
    platform::sms::settleFailureReason(result);
    return result;
}

HRESULT SmsSendMessageAsync(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                            const SMS_ADDRESS* destination, const SYSTEMTIME*, const BYTE* data,
                            DWORD dataSize, const BYTE* providerData, DWORD providerDataSize,
                            SMS_DATA_ENCODING encoding, DWORD, SMS_MESSAGE_ID* messageId,
                            const SMS_PARTS_SENT* partsSent) {
    platform::sms::clearFailureReason();
    HRESULT result = handOverAsync(handle, serviceCentre, destination, data, dataSize, providerData,
                                   providerDataSize, encoding, messageId, partsSent);
    platform::sms::settleFailureReason(result);
    return result;
}

// Returns the full length without the terminator, whatever was copied. A caller can pass null to
// learn it, then call with one more: 32 units need a room of 33. A smaller room gets a shortened,
// terminated text. Read it before the next open or send, which clears it.
int SmsGetFailureReason(LPWSTR text, int room) {
    std::u16string reason = platform::toUtf16(platform::sms::failureReason());
    if (text && room > 0) {
        lstrcpynW(text, reason.c_str(), room);
    }
    return static_cast<int>(reason.size());
}

// Does not clear or settle the failure reason itself, unlike the sending calls. On failure
// `retries` keeps its old value.
HRESULT SmsGetRetryCount(DWORD* retries) {
    if (!retries) {
        return E_INVALIDARG;
    }
    std::string unusable;
    auto count = platform::sms::sendRetries(&unusable);
    if (!count) {
        platform::deviceLog("sms: " + unusable + "; the message is not tried again");
        return E_FAIL;
    }
    *retries = static_cast<DWORD>(*count);
    return S_OK;
}

// An outcome can be taken once: S_OK removes it, and asking again gives E_INVALIDARG, as does an
// id of another handle or of a message that was waited for. S_FALSE means still sending and passes
// SUCCEEDED, so compare with S_OK.
HRESULT SmsGetMessageOutcome(SMS_HANDLE handle, SMS_MESSAGE_ID messageId,
                             SMS_SEND_OUTCOME* outcome) {
    if (!outcome) {
        return E_INVALIDARG;
    }
    if (!service().isOpen(handle)) {
        return E_HANDLE;
    }
    SendOutcome taken;
    switch (service().takeOutcome(handle, messageId, &taken)) {
        case SmsService::Progress::Done:
            fill(outcome, messageId, taken);
            return S_OK;
        case SmsService::Progress::Sending:
            return S_FALSE;
        case SmsService::Progress::Unknown:
            break;
    }
    return E_INVALIDARG;
}

HRESULT SmsReadReceipt(SMS_HANDLE handle, SMS_RECEIPT* receipt) {
    if (!receipt) {
        return E_INVALIDARG;
    }
    if (!service().isOpen(handle)) {
        return E_HANDLE;
    }
    auto settings = platform::sms::SmsSettings::current();
    // A program that only reads receipts sends nothing that would open the session, so reading
    // asks for it. The service acts on the first such request alone, which keeps repeated polling
    // cheap.
    if (settings.provider() == platform::sms::kSmppProvider && settings.receipts()) {
        service().listen(settings);
    }
    auto taken = service().takeReceipt();
    // S_FALSE also covers a receipt held back because its message's outcome has not been taken
    // yet.
    if (!taken) {
        return S_FALSE;
    }
    std::memset(receipt, 0, sizeof *receipt);
    receipt->smsMessageId = taken->message;
    receipt->dwGatewayId = static_cast<DWORD>(taken->part);
    receipt->dwGatewayIds = static_cast<DWORD>(taken->parts);
    // Any state but Delivered counts as not delivered here; ptsState carries what the gateway
    // wrote.
    receipt->dwDelivery =
        taken->delivery == platform::sms::Delivery::Delivered ? SMS_DELIVERED : SMS_NOT_DELIVERED;
    copyOctets(receipt->ptsState, std::size(receipt->ptsState), taken->state);
    copyOctets(receipt->ptsReceiptedId, SMS_MAX_GATEWAY_ID_LENGTH, taken->receiptedId);
    copyOctets(receipt->ptsTextId, SMS_MAX_GATEWAY_ID_LENGTH, taken->textId);
    return S_OK;
}

// Rebuilds a receipt from its two ids alone, so the comparison is receiptMatch's and needs neither
// a handle nor the service.
DWORD SmsMatchReceipt(const SMS_RECEIPT* receipt, LPCWSTR gatewayId) {
    if (!receipt || !gatewayId) {
        return 0;
    }
    platform::sms::DeliveryReceipt named;
    named.receiptedId = octetsOf(receipt->ptsReceiptedId);
    named.textId = octetsOf(receipt->ptsTextId);
    return static_cast<DWORD>(platform::sms::receiptMatch(named, octetsOf(gatewayId)));
}

// A null window ends the notifications, and a second call replaces the first window and message.
HRESULT SmsSetNotifyWindow(SMS_HANDLE handle, HWND window, UINT message) {
    return service().notifyWindow(handle, window, message) ? S_OK : E_HANDLE;
}

// Messages still queued under the handle are dropped with it, except one a caller is waiting for.
// Closing twice gives E_HANDLE.
HRESULT SmsClose(SMS_HANDLE handle) {
    return service().close(handle) ? S_OK : E_HANDLE;
}
