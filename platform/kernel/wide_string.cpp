/*
 * Null-tolerant UTF-16 string helpers and a small integer formatter. wnsprintfW sends "%d" alone
 * to formatDecimal; other formats must pass narrowIntegerFormat before vsnprintf sees them, and
 * the bytes are then widened again. Sizes count units and include the closing zero.
 */
#include "platform/wide_string.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/utf.h"

namespace {

// The format as bytes, when it is ASCII and converts only ints.
bool narrowIntegerFormat(LPCWSTR format, std::string* out) {
    for (const WCHAR* c = format; *c; ++c) {
        if (*c > 0x7F) {
            return false;
        }
        out->push_back(static_cast<char>(*c));
    }
    for (size_t i = 0; i < out->size(); ++i) {
        if ((*out)[i] != '%') {
            continue;
        }
        // After the percent sign come flags, then a width, then the conversion. A precision, a
        // star or a length modifier is refused, so each argument vsnprintf takes is a plain int:
        // "%-5d" passes, "%.2d" and "%ls" do not.
        ++i;
        while (i < out->size() && std::strchr("-+ 0#", (*out)[i])) {
            ++i;
        }
        while (i < out->size() && (*out)[i] >= '0' && (*out)[i] <= '9') {
            ++i;
        }
        if (i >= out->size() || !std::strchr("diuxX%", (*out)[i])) {
            return false;
        }
    }
    return true;
}

// "%d" alone, the format of every index and status cell a table is filled with: written
// straight, as the C library would write it.
int formatDecimal(LPWSTR buffer, int size, int value) {
    // The longest int, -2147483648, takes 11 characters.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // Cut to leave room for the zero: 12345 with a size of 4 gives "123".
    int written = std::min(static_cast<int>(end - digits), size - 1);
    for (int i = 0; i < written; ++i) {
        buffer[i] = static_cast<WCHAR>(digits[i]);
    }
    buffer[written] = 0;
    return written;
}

}  // namespace

int lstrlenW(LPCWSTR text) {
    if (!text) {
        return 0;
    }
    int n = 0;
    while (text[n]) {
        ++n;
    }
    return n;
}

int WholeCharacterUnits(LPCWSTR text, int units) {
    if (!text || units <= 0) {
        return 0;
    }
    // Looks only at the last unit kept: a high surrogate there has its other half beyond the cut,
    // so it is dropped too. Five units that end in one become four.
    return platform::isHighSurrogate(text[units - 1]) ? units - 1 : units;
}

LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int size) {
    if (!destination || size <= 0) {
        return destination;
    }
    int i = 0;
    for (; source && i < size - 1 && source[i]; ++i) {
        destination[i] = source[i];
    }
    // Only a text that was really cut is trimmed; one that fits is copied unit for unit.
    if (source && source[i]) {
        i = WholeCharacterUnits(source, i);
    }
    destination[i] = 0;
    return destination;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    // Null compares as an empty text. The order is that of the unit values, without regard to case
    // or language.
    const WCHAR empty = 0;
    a = a ? a : &empty;
    b = b ? b : &empty;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a < *b ? -1 : *a > *b ? 1 : 0;
}

int wnsprintfW(LPWSTR buffer, int size, LPCWSTR format, ...) {
    if (!buffer || size <= 0) {
        return -1;
    }
    // A refused format then leaves an empty text, not what the buffer held before.
    buffer[0] = 0;
    if (format && format[0] == u'%' && format[1] == u'd' && format[2] == 0) {
        va_list arguments;
        va_start(arguments, format);
        int value = va_arg(arguments, int);
        va_end(arguments);
        return formatDecimal(buffer, size, value);
    }
    std::string narrow;
    if (!format || !narrowIntegerFormat(format, &narrow)) {
        return -1;
    }
    // Numbers and short texts fit on the stack: a table fills thousands of cells this way.
    char shortText[64];
    std::vector<char> longText;
    char* text = shortText;
    if (static_cast<size_t>(size) > sizeof shortText) {
        longText.resize(static_cast<size_t>(size));
        text = longText.data();
    }
    va_list arguments;
    va_start(arguments, format);
    int n = std::vsnprintf(text, static_cast<size_t>(size), narrow.c_str(), arguments);
    va_end(arguments);
    if (n < 0) {
        return -1;
    }
    // vsnprintf returns the length the whole text would have had, not what it stored. For "%05d"
    // with 7 and a size of 4, n is 5 but only "000" is there to copy.
    int written = n < size - 1 ? n : size - 1;
    for (int i = 0; i < written; ++i) {
        buffer[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    }
    buffer[written] = 0;
    return written;
}
