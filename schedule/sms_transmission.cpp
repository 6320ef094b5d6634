#include "schedule/sms_transmission.h"

#include <cstring>

#include "platform/wide_string.h"

namespace {

// The address field keeps its terminator: at most 255 characters are copied, the rest of the
// field is zeros.
void fillAddress(SMS_ADDRESS* address, LPCWSTR text) {
    std::memset(address, 0, sizeof *address);
    address->smsatAddressType = SMSAT_NETWORKSPECIFIC;
    lstrcpynW(address->ptsAddress, text ? text : u"", SMS_MAX_ADDRESS_LENGTH);
}

HRESULT sendOnce(int statusReport, int useDefaultSmsc, LPCWSTR smscAddress, LPCWSTR number,
                 LPCWSTR message, SMS_PARTS_SENT& partsSent) {
    SMS_HANDLE handle = nullptr;
    HRESULT opened = SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr);
    if (FAILED(opened)) {
        return opened;
    }
    SMS_ADDRESS serviceCentre;
    if (!useDefaultSmsc) {
        fillAddress(&serviceCentre, smscAddress);
    }
    SMS_ADDRESS destination;
    fillAddress(&destination, number);

    TEXT_PROVIDER_SPECIFIC_DATA specific{};
    specific.dwMessageOptions =
        statusReport ? PS_MESSAGE_OPTION_STATUSREPORT : PS_MESSAGE_OPTION_NONE;
    specific.psMessageClass = PS_MESSAGE_CLASS1;
    specific.psReplaceOption = PSRO_NONE;

    SMS_MESSAGE_ID messageId = 0;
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
    SMS_PARTS_SENT fromNone{};
    return SUCCEEDED(sendOnce(statusReport, useDefaultSmsc, smscAddress, number, message, fromNone))
               ? 1
               : 0;
}

HRESULT sendTextMessageParts(LPCWSTR number, LPCWSTR message, SMS_PARTS_SENT& partsSent,
                             WCHAR* reason, int reasonRoom) {
    HRESULT result = sendOnce(0, 1, nullptr, number, message, partsSent);
    SmsGetFailureReason(reason, reasonRoom);
    return result;
}
