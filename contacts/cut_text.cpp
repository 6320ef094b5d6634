/*
 * Cuts texts without copying them: a result is a view into the caller's text and lives no longer
 * than it.
 */
#include "contacts/cut_text.h"

#include "platform/wide_string.h"

std::u16string_view cutText(std::u16string_view text, int length) {
    if (length <= 0) {
        return {};
    }
    if (text.size() <= static_cast<size_t>(length)) {
        return text;
    }
    return text.substr(0, static_cast<size_t>(WholeCharacterUnits(text.data(), length)));
}

std::u16string_view cutText(LPCWSTR text, int length) {
    if (!text) {
        return {};
    }
    int units = 0;
    // Counts at most `length` + 1 units; the extra one tells the other overload that the text runs
    // past the cut.
    while (units <= length && text[units]) {
        ++units;
    }
    return cutText(std::u16string_view(text, static_cast<size_t>(units)), length);
}
