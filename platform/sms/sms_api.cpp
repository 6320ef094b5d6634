// SmsOpen, SmsSendMessage and SmsClose: the handle is one open connection to the provider
// that the device settings name ([sms] provider, VANTRELO_SMS_PROVIDER: outbox, the default,
// smpp or gammu).
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "kernel/device_log.h"
#include "kernel/device_services.h"
#include "kernel/json_text.h"
#include "kernel/utf.h"
#include "platform/sms.h"
#include "platform/wide_string.h"
#include "sms/dialled_number.h"
#include "sms/failure_reason.h"
#include "sms/gammu/gammu_provider.h"
#include "sms/outbox/outbox_provider.h"
#include "sms/provider_settings.h"
#include "sms/smpp/smpp_provider.h"
#include "sms/sms_message.h"

namespace {

using platform::sms::Provider;

// One open handle. `use` keeps a send and the close of the same handle apart: the close
// waits for a send under way, and a send after the close finds no provider.
struct OpenHandle {
    std::mutex use;
    std::unique_ptr<Provider> provider;
};

struct OpenConnections {
    std::mutex lock;  // guards the map only, never held while a provider works
    std::map<SMS_HANDLE, std::shared_ptr<OpenHandle>> byHandle;
    ULONG_PTR nextHandle = 0x5350;  // even, never reused
};

OpenConnections& connections() {
    return platform::device().get<OpenConnections>();
}

// The provider the settings name, once they have been checked: the name is one of these.
std::unique_ptr<Provider> openProvider(HRESULT* result) {
    using namespace platform::sms;
    std::string name = providerSetting("provider", "VANTRELO_SMS_PROVIDER", kOutboxProvider);
    if (name == kSmppProvider) {
        return openSmppProvider(result);
    }
    if (name == kGammuProvider) {
        return openGammuProvider(result);
    }
    return openOutboxProvider(result);
}

// One log line for a number no provider is given; the number is quoted with escapes, as it
// may hold anything.
void refuseNumber(const std::u16string& written) {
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
    while (n < SMS_MAX_ADDRESS_LENGTH && address.ptsAddress[n]) {
        ++n;
    }
    return std::u16string(address.ptsAddress, n);
}

}  // namespace

const char* platform::sms::encodingName(Encoding encoding) {
    return encoding == Encoding::Gsm7 ? "gsm7" : "ucs2";
}

namespace {

HRESULT openHandle(LPCWSTR provider, DWORD mode, SMS_HANDLE* handle,
                   HANDLE* messageAvailableEvent) {
    if (!handle || !provider || lstrcmpW(provider, SMS_MSGTYPE_TEXT) != 0) {
        return E_INVALIDARG;
    }
    *handle = nullptr;
    if (messageAvailableEvent) {
        *messageAvailableEvent = nullptr;
    }
    if (mode != SMS_MODE_SEND) {
        return mode == SMS_MODE_RECEIVE ? E_NOTIMPL : E_INVALIDARG;
    }
    // The settings as they are now: a change made while the program runs counts from here.
    if (std::string unusable; !platform::sms::takeCurrentSmsSettings(&unusable)) {
        platform::deviceLog("sms: " + unusable + "; nothing was sent");
        platform::sms::noteFailureReason("The SMS settings cannot be used.");
        return E_FAIL;
    }
    HRESULT result = E_FAIL;
    std::unique_ptr<Provider> opened = openProvider(&result);
    if (!opened) {
        return FAILED(result) ? result : E_FAIL;
    }
    OpenConnections& open = connections();
    std::lock_guard guard(open.lock);
    open.nextHandle += 2;
    *handle = reinterpret_cast<SMS_HANDLE>(open.nextHandle);
    auto opening = std::make_shared<OpenHandle>();
    opening->provider = std::move(opened);
    open.byHandle[*handle] = std::move(opening);
    return S_OK;
}

HRESULT sendOnHandle(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                     const SMS_ADDRESS* destination, const BYTE* data, DWORD dataSize,
                     const BYTE* providerData, DWORD providerDataSize, SMS_DATA_ENCODING encoding,
                     SMS_MESSAGE_ID* messageId, SMS_PARTS_SENT* partsSent) {
    std::shared_ptr<OpenHandle> connection;
    {
        OpenConnections& open = connections();
        std::lock_guard guard(open.lock);
        auto found = open.byHandle.find(handle);
        if (found == open.byHandle.end()) {
            return E_HANDLE;
        }
        connection = found->second;
    }
    if (!destination || (dataSize % 2) || (dataSize && !data) ||
        (providerData && providerDataSize < sizeof(TEXT_PROVIDER_SPECIFIC_DATA))) {
        return E_INVALIDARG;
    }
    std::u16string written = addressText(*destination);
    auto number = platform::sms::dialledNumber(written);
    if (!number) {
        refuseNumber(written);
        platform::sms::noteFailureReason("The number is not a phone number.");
        return SMS_E_REFUSED;
    }
    platform::sms::OutgoingMessage message;
    message.number = std::move(*number);
    if (serviceCentre) {
        message.serviceCentre = addressText(*serviceCentre);
    }
    for (DWORD i = 0; i < dataSize; i += 2) {
        message.text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    if (providerData) {
        TEXT_PROVIDER_SPECIFIC_DATA specific{};
        std::memcpy(&specific, providerData, sizeof specific);
        message.statusReport = specific.dwMessageOptions & PS_MESSAGE_OPTION_STATUSREPORT;
    }
    using platform::sms::Encoding;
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
    message.encoded = platform::sms::encodeText(message.text, chosen);
    if (messageId) {
        *messageId = 0;
    }
    std::lock_guard inUse(connection->use);
    if (!connection->provider) {
        return E_HANDLE;  // closed while this send waited
    }
    platform::sms::PartsSent sent{partsSent->reference, partsSent->partsAccepted};
    HRESULT result = connection->provider->send(message, sent);
    partsSent->reference = sent.reference;
    partsSent->partsAccepted = static_cast<WORD>(sent.accepted);
    return result;
}

}  // namespace

HRESULT SmsOpen(LPCWSTR provider, DWORD mode, SMS_HANDLE* handle, HANDLE* messageAvailableEvent) {
    platform::sms::clearFailureReason();
    HRESULT result = openHandle(provider, mode, handle, messageAvailableEvent);
    platform::sms::settleFailureReason(result);
    return result;
}

HRESULT SmsSendMessage(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                       const SMS_ADDRESS* destination, const SYSTEMTIME* validityPeriod,
                       const BYTE* data, DWORD dataSize, const BYTE* providerData,
                       DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                       SMS_MESSAGE_ID* messageId) {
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
    HRESULT result =
        partsSent ? sendOnHandle(handle, serviceCentre, destination, data, dataSize, providerData,
                                 providerDataSize, encoding, messageId, partsSent)
                  : E_INVALIDARG;
    platform::sms::settleFailureReason(result);
    return result;
}

int SmsGetFailureReason(LPWSTR text, int room) {
    std::u16string reason = platform::toUtf16(platform::sms::failureReason());
    if (text && room > 0) {
        lstrcpynW(text, reason.c_str(), room);
    }
    return static_cast<int>(reason.size());
}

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

HRESULT SmsClose(SMS_HANDLE handle) {
    std::shared_ptr<OpenHandle> connection;
    {
        OpenConnections& open = connections();
        std::lock_guard guard(open.lock);
        auto found = open.byHandle.find(handle);
        if (found == open.byHandle.end()) {
            return E_HANDLE;
        }
        connection = std::move(found->second);
        open.byHandle.erase(found);
    }
    std::lock_guard inUse(connection->use);
    connection->provider->close();
    connection->provider.reset();
    return S_OK;
}
