/*
 * Filters a written number one character at a time, dropping separators and rejecting the whole
 * text at the first character that cannot be dialled.
 */
#include "sms/dialled_number.h"

namespace platform::sms {
namespace {

bool separator(char16_t c) {
    return c == u' ' || c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u'/';
}

}  // namespace

std::optional<std::u16string> dialledNumber(std::u16string_view written) {
    std::u16string number;
    bool digit = false;
    for (char16_t c : written) {
        if (separator(c)) {
            continue;
        }
        bool isDigit = c >= u'0' && c <= u'9';
        // Tests the output, not the input position, so "(+44)" still gives "+44".
        if (!isDigit && c != u'*' && c != u'#' && !(c == u'+' && number.empty())) {
            return std::nullopt;
        }
        digit = digit || isDigit;
        number.push_back(c);
    }
    // Rejects "+", "*#" and empty text.
    if (!digit) {
        return std::nullopt;
    }
    return number;
}

}  // namespace platform::sms
