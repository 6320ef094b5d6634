/*
 * Measures a text character by character, cuts it into SMS parts and turns each part into octets.
 * The encoding is chosen first; encodeText then totals the whole text, because a single SMS has
 * more room than a part of several. Parts are only ranges in the text, so partOctets needs the
 * same text again. SmsGetTextCost runs the same split, so the cost shown matches what is sent.
 */
#include "sms/sms_encoder.h"

#include <algorithm>

#include "kernel/utf.h"
#include "platform/sms_text.h"
#include "sms/gsm_alphabet.h"

namespace platform::sms {
namespace {

// The UTF-16 units of the character at `at` (a surrogate pair is one character) and what it
// takes of an SMS.
struct Character {
    std::size_t units;
    std::size_t size;
};

Character characterAt(std::u16string_view text, std::size_t at, Encoding encoding) {
    bool pair = at + 1 < text.size() && isHighSurrogate(text[at]) && isLowSurrogate(text[at + 1]);
    std::size_t units = pair ? 2 : 1;
    if (encoding == Encoding::Ucs2) {
        return {units, units};
    }
    return {units, static_cast<std::size_t>(gsmSeptetsOf(text[at]))};
}

}  // namespace

std::size_t EncodedText::left() const {
    bool gsm = encoding == Encoding::Gsm7;
    std::size_t room = parts.size() == 1 ? (gsm ? kGsmSingleSeptets : kUcs2SingleUnits)
                                         : (gsm ? kGsmPartSeptets : kUcs2PartUnits);
    // The smaller of the two is taken off, so the unsigned result cannot wrap below zero.
    return room - std::min(room, parts.back().size);
}

Encoding optimalEncoding(std::u16string_view text) {
    return fitsGsmAlphabet(text) ? Encoding::Gsm7 : Encoding::Ucs2;
}

EncodedText encodeText(std::u16string_view text, Encoding encoding) {
    bool gsm = encoding == Encoding::Gsm7;
    EncodedText encoded{encoding, {}};
    std::size_t total = 0;
    for (std::size_t at = 0; at < text.size();) {
        Character c = characterAt(text, at, encoding);
        total += c.size;
        at += c.units;
    }
    // 160 septets stay one SMS; 161 plain ones become parts of 153 and 8.
    if (total <= (gsm ? kGsmSingleSeptets : kUcs2SingleUnits)) {
        encoded.parts.push_back({0, text.size(), total});
        return encoded;
    }
    std::size_t room = gsm ? kGsmPartSeptets : kUcs2PartUnits;
    TextPart part;
    for (std::size_t at = 0; at < text.size();) {
        Character c = characterAt(text, at, encoding);
        // A character moves whole: after 152 septets a euro sign, which takes two, starts the next
        // part and leaves one septet unused.
        if (part.size + c.size > room) {
            encoded.parts.push_back(part);
            part = TextPart{at, 0, 0};
        }
        part.length += c.units;
        part.size += c.size;
        at += c.units;
    }
    // The loop closes a part only when the next character does not fit, so the last one is still
    // open.
    encoded.parts.push_back(part);
    return encoded;
}

std::string partOctets(std::u16string_view text, const TextPart& part, Encoding encoding) {
    std::u16string_view units = text.substr(part.start, part.length);
    if (encoding == Encoding::Gsm7) {
        return toGsmSeptets(units).value_or("");
    }
    std::string octets;
    for (char16_t c : units) {
        octets.push_back(static_cast<char>(c >> 8));
        octets.push_back(static_cast<char>(c & 0xFF));
    }
    return octets;
}

}  // namespace platform::sms

BOOL SmsGetTextCost(LPCWSTR text, DWORD length, SMS_TEXT_COST* cost) {
    if (!cost || (!text && length)) {
        return FALSE;
    }
    // Null with length 0 is measured as the empty text, which takes one part.
    std::u16string_view view(text ? text : u"", length);
    using namespace platform::sms;
    EncodedText encoded = encodeText(view, optimalEncoding(view));
    cost->encoding = encoded.encoding == Encoding::Gsm7 ? SMSDE_GSM : SMSDE_UCS2;
    cost->parts = static_cast<DWORD>(encoded.parts.size());
    cost->left = static_cast<DWORD>(encoded.left());
    return TRUE;
}
