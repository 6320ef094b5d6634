// The one encoder of text messages, for every provider and, through platform/sms_text.h, for
// programs that show what a message costs. One SMS holds 160 septets of the GSM 7-bit default
// alphabet (a character of its extension table takes two: the escape and its code) or 70
// UCS-2 units; a longer text goes as parts of at most 153 septets or 67 units, since the
// header that joins the parts takes the rest of each SMS. A part never ends between an escape
// and its character, nor between the two units of a character beyond the basic plane.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sms {

enum class Encoding { Gsm7, Ucs2 };

constexpr std::size_t kGsmSingleSeptets = 160;
constexpr std::size_t kGsmPartSeptets = 153;
constexpr std::size_t kUcs2SingleUnits = 70;
constexpr std::size_t kUcs2PartUnits = 67;

struct TextPart {
    std::size_t start = 0;   // its first UTF-16 unit in the text
    std::size_t length = 0;  // its UTF-16 units
    std::size_t size = 0;    // what it takes of its SMS: septets (GSM) or UCS-2 units
};

struct EncodedText {
    Encoding encoding = Encoding::Gsm7;
    // In order; never empty: the empty text goes as one empty SMS.
    std::vector<TextPart> parts;
    // What the last part still holds, in septets or units.
    std::size_t left() const;
};

// GSM 7-bit when every character is in the default alphabet or its extension table, else
// UCS-2.
Encoding optimalEncoding(std::u16string_view text);

// `text` in `encoding` (GSM 7-bit only for a text that fits it), split into the parts it
// takes.
EncodedText encodeText(std::u16string_view text, Encoding encoding);

// The octets of one part as a gateway takes them: one septet per octet, or UTF-16BE.
std::string partOctets(std::u16string_view text, const TextPart& part, Encoding encoding);

}  // namespace platform::sms
