// The texts that show whether a message arrives whole: 150 Cyrillic letters (three UCS-2
// parts), 160 characters with the euro sign and brackets (167 septets: two GSM parts) and 70
// Cyrillic letters, which still fit one SMS.
#pragma once

#include <string>
#include <string_view>

namespace long_texts {

inline std::u16string times(std::size_t n, std::u16string_view piece) {
    std::u16string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += piece;
    }
    return out;
}

inline const std::u16string kCyrillic150 = times(30, u"\u041F\u0440\u0438\u0432\u0435");
inline const std::u16string kEuro160 =
    u"Invoice [2026-12] for the flat: \u20AC480 rent, \u20AC65 heating, \u20AC20 water [paid "
    u"by the 5th]. Questions? Call the office before the 1st, thank you very much! Ok See "
    u"you!";
inline const std::u16string kCyrillic70 = times(14, u"\u041F\u0440\u0438\u0432\u0435");

}  // namespace long_texts
