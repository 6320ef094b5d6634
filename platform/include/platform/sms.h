// The SMS service: a handle per caller, a message handed over with SmsSendMessage (which waits
// for its outcome) or SmsSendMessageAsync (which does not). The device settings choose the
// provider behind it (the device's outbox, an SMPP gateway, the gammu daemon); one thread of
// the device does every provider's work, so handing a message over never waits on the network.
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
constexpr HRESULT S_FALSE = 1;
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
// `data` is the text's UTF-16LE characters, `dataSize` their size in bytes. Returns once the
// provider has the message (or refused it, or the timeout ran out), with its id.
HRESULT SmsSendMessage(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                       const SMS_ADDRESS* destination, const SYSTEMTIME* validityPeriod,
                       const BYTE* data, DWORD dataSize, const BYTE* providerData,
                       DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                       SMS_MESSAGE_ID* messageId);
// Messages of the handle that have not begun are withdrawn; one under way goes on, and its
// outcome is dropped unless a SmsSendMessage waits for it.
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

// Sending without waiting ------------------------------------------------------------------

// The most parts a message handed over with SmsSendMessageAsync may take, so that the
// gateway's id of each fits its outcome.
constexpr DWORD SMS_MAX_MESSAGE_PARTS = 16;
// A gateway's id of one submit (SMPP's message_id: 64 characters), with its terminator.
constexpr int SMS_MAX_GATEWAY_ID_LENGTH = 65;
constexpr int SMS_MAX_REASON_LENGTH = 256;

struct SMS_GATEWAY_ID {
    WCHAR ptsId[SMS_MAX_GATEWAY_ID_LENGTH];
};

struct SMS_SEND_OUTCOME {
    SMS_MESSAGE_ID smsMessageId;
    // S_OK once every part was accepted. Else: SMS_E_NETWORK_UNAVAILABLE when nothing more was
    // handed over and another try may go (no network, the gateway unreachable, its bind
    // refused, throttled to the end); SMS_E_REFUSED when the network refused the message;
    // SMS_E_TIMEOUT when its time ran out after a part went, whose fate is then unknown;
    // E_INVALIDARG or E_FAIL for what no provider can take.
    HRESULT hrResult;
    DWORD dwParts;          // the SMS the message takes
    DWORD dwPartsAccepted;  // how many of them, in order from the first, the provider took
    DWORD dwReference;      // the reference that joins the parts of a longer message
    // The provider's id of each submit it took, in order: one per part, or one for a message
    // that went whole (SMPP's long = payload). A receipt names them.
    DWORD dwGatewayIds;
    SMS_GATEWAY_ID rgGatewayIds[SMS_MAX_MESSAGE_PARTS];
    // TRUE: a delivery receipt will come for each non-empty id (gammu gives none).
    BOOL fReceipts;
    // Why it failed, as SmsGetFailureReason says it of a SmsSendMessage; empty after a success.
    WCHAR ptsReason[SMS_MAX_REASON_LENGTH];
};

// Checks and takes what SmsSendMessage takes, hands the message to the device's SMS thread
// and returns at once: S_OK with its id in `messageId` (never 0). What cannot be sent at all
// (bad arguments, no phone number, refused settings, more than SMS_MAX_MESSAGE_PARTS parts)
// fails at once, as with SmsSendMessage, and SmsGetFailureReason says why. `partsSent`, when
// given, is how far the message's tries before got, as with SmsSendMessageParts; its outcome
// says how far this try got.
HRESULT SmsSendMessageAsync(SMS_HANDLE handle, const SMS_ADDRESS* serviceCentre,
                            const SMS_ADDRESS* destination, const SYSTEMTIME* validityPeriod,
                            const BYTE* data, DWORD dataSize, const BYTE* providerData,
                            DWORD providerDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                            SMS_MESSAGE_ID* messageId, const SMS_PARTS_SENT* partsSent);
// Never waits. S_OK: `outcome` holds the message's outcome, which is then forgotten; S_FALSE:
// the message is still on its way; E_INVALIDARG: the handle has no such message (or its
// outcome was taken).
HRESULT SmsGetMessageOutcome(SMS_HANDLE handle, SMS_MESSAGE_ID messageId,
                             SMS_SEND_OUTCOME* outcome);

// Delivery receipts ------------------------------------------------------------------------

constexpr DWORD SMS_DELIVERED = 1;
constexpr DWORD SMS_NOT_DELIVERED = 2;

struct SMS_RECEIPT {
    // The message it is for, when that was handed over since the device started; 0 otherwise,
    // and then SmsMatchReceipt finds it among the ids a program kept.
    SMS_MESSAGE_ID smsMessageId;
    DWORD dwGatewayId;   // which of the message's rgGatewayIds it names, from 0
    DWORD dwGatewayIds;  // how many the message has: the receipts it gets in all
    DWORD dwDelivery;    // SMS_DELIVERED (DELIVRD) or SMS_NOT_DELIVERED (UNDELIV, EXPIRED, ...)
    WCHAR ptsState[8];   // the state as the gateway wrote it
    WCHAR ptsReceiptedId[SMS_MAX_GATEWAY_ID_LENGTH];  // its receipted_message_id, or empty
    WCHAR ptsTextId[SMS_MAX_GATEWAY_ID_LENGTH];       // the id: of its text, or empty
};

// Never waits. S_OK: `receipt` holds the oldest receipt waiting, which is then forgotten;
// S_FALSE: none waits. Only final states come (an intermediate one changes nothing), and a
// receipt of a message whose outcome was not taken yet waits until it is. With SMPP, the first
// call opens the session when none is, for the receipts the gateway holds.
HRESULT SmsReadReceipt(SMS_HANDLE handle, SMS_RECEIPT* receipt);
// How the receipt names the submit the gateway took under `gatewayId`: 0 not at all, 1 by its
// receipted_message_id, 2 by the id of its text, 3 by its id (the parameter when it has one,
// else its text's) in decimal being the number that gatewayId is in hexadecimal. Of the ids
// a program keeps, the receipt is for the one with the lowest non-zero answer.
DWORD SmsMatchReceipt(const SMS_RECEIPT* receipt, LPCWSTR gatewayId);

// Posts `message` to `window` when an outcome of the handle is ready (wParam its message id)
// and when a receipt comes (wParam 0); lParam is 0. A null window stops it.
HRESULT SmsSetNotifyWindow(SMS_HANDLE handle, HWND window, UINT message);
