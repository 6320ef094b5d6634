// The SMS service: one handle per connection, a message handed over with SmsSendMessage.
// The device settings choose the provider behind it (the device's outbox, or an SMPP gateway).
#pragma once

#include "platform/types.h"

using SMS_HANDLE = HANDLE;
using SMS_MESSAGE_ID = DWORD;
using SMS_DATA_ENCODING = DWORD;
using SMS_ADDRESS_TYPE = DWORD;

inline constexpr char16_t SMS_MSGTYPE_TEXT[] = u"Text SMS Protocol";

constexpr DWORD SMS_MODE_RECEIVE = 1;
constexpr DWORD SMS_MODE_SEND = 2;

constexpr int SMS_MAX_ADDRESS_LENGTH = 256;
constexpr SMS_ADDRESS_TYPE SMSAT_UNKNOWN = 0;
constexpr SMS_ADDRESS_TYPE SMSAT_INTERNATIONAL = 1;
constexpr SMS_ADDRESS_TYPE SMSAT_NATIONAL = 2;
constexpr SMS_ADDRESS_TYPE SMSAT_NETWORKSPECIFIC = 3;

struct SMS_ADDRESS {
    SMS_ADDRESS_TYPE smsatAddressType;
    WCHAR ptsAddress[SMS_MAX_ADDRESS_LENGTH];
};

// SMSDE_OPTIMAL: the GSM 7-bit default alphabet when every character is in it, else UCS-2.
constexpr SMS_DATA_ENCODING SMSDE_OPTIMAL = 0;
constexpr SMS_DATA_ENCODING SMSDE_GSM = 1;
constexpr SMS_DATA_ENCODING SMSDE_UCS2 = 3;

constexpr DWORD SMS_OPTION_DELIVERY_NONE = 0;

// The text provider's own data: 12 bytes.
constexpr DWORD PS_MESSAGE_OPTION_NONE = 0;
constexpr DWORD PS_MESSAGE_OPTION_STATUSREPORT = 2;
constexpr DWORD PS_MESSAGE_CLASS0 = 0;
constexpr DWORD PS_MESSAGE_CLASS1 = 1;
constexpr DWORD PSRO_NONE = 0;
struct TEXT_PROVIDER_SPECIFIC_DATA {
    DWORD dwMessageOptions;
    DWORD psMessageClass;
    DWORD psReplaceOption;
};
static_assert(sizeof(TEXT_PROVIDER_SPECIFIC_DATA) == 12);

// Results.
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006);
// The message was not handed over: the network, gateway or daemon could not be reached or
// was too busy to take it. Sending it again cannot send it twice.
constexpr HRESULT SMS_E_NETWORK_UNAVAILABLE = static_cast<HRESULT>(0x82000101);
// It is not known whether the message went (no answer came after it was handed over).
constexpr HRESULT SMS_E_TIMEOUT = static_cast<HRESULT>(0x820005B4);
// The network refused the number or the message.
constexpr HRESULT SMS_E_REFUSED = static_cast<HRESULT>(0x82000102);
constexpr bool SUCCEEDED(HRESULT result) {
    return result >= 0;
}
constexpr bool FAILED(HRESULT result) {
    return result < 0;
}

HRESULT SmsOpen(LPCWSTR provider, DWORD mode, SMS_HANDLE* handle, HANDLE* messageAvailableEvent);
// `data` is the text's UTF-16LE characters, `dataSize` their size in bytes.
HRESULT SmsSendMessage(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                       const SMS_ADDRESS* destination, const SYSTEMTIME* validityPeriod,
                       const BYTE* data, DWORD dataSize, const BYTE* providerData,
                       DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                       SMS_MESSAGE_ID* messageId);
HRESULT SmsClose(SMS_HANDLE handle);

// How far a message of several parts got: the reference that joins its parts and how many of
// them, in order, the network accepted. Zeros: none yet, and no reference chosen.
struct SMS_PARTS_SENT {
    WORD reference;
    WORD partsAccepted;
};

// SmsSendMessage for a message that may be tried again: `partsSent` comes in as far as its
// tries before got (zeros for its first) and goes out as far as this one got, also when it
// fails. Only the parts still owed are sent, under the same reference, so that a part once
// accepted never goes twice.
HRESULT SmsSendMessageParts(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                            const SMS_ADDRESS* destination, const SYSTEMTIME* validityPeriod,
                            const BYTE* data, DWORD dataSize, const BYTE* providerData,
                            DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                            SMS_MESSAGE_ID* messageId, SMS_PARTS_SENT* partsSent);

// Why the calling thread's last SmsOpen or SmsSendMessage failed, one short sentence for the
// person who wrote the message (with the gateway's status when it gave one); empty when that
// call succeeded. Copies at most `room` - 1 characters and a terminator, and returns the
// length of the whole sentence.
int SmsGetFailureReason(LPWSTR text, int room);

// How many more tries the device gives a message whose send failed before it was handed over
// (SMS_E_NETWORK_UNAVAILABLE): [sms] retries as the settings hold it now, 3 unless set.
// E_FAIL, with one line in the device log, when the setting cannot be used.
HRESULT SmsGetRetryCount(DWORD* retries);
