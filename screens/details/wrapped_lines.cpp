#include "screens/details/wrapped_lines.h"

#include "platform/wide_string.h"

std::vector<std::u16string> wrappedLines(HDC dc, const std::u16string& paragraph, int width) {
    std::vector<std::u16string> lines;
    std::u16string rest = paragraph;
    for (;;) {
        int fit = 0;
        SIZE size{};
        if (!GetTextExtentExPointW(dc, rest.c_str(), static_cast<int>(rest.size()), width, &fit,
                                   nullptr, &size) ||
            fit >= static_cast<int>(rest.size())) {
            lines.push_back(rest);
            return lines;
        }
        // The break goes after the last space that fits; without one, after the characters
        // that fit (at least one, so that the lines always move on).
        std::size_t cut = rest.rfind(u' ', static_cast<std::size_t>(fit));
        std::size_t next = cut;
        if (cut == std::u16string::npos || cut == 0) {
            cut = static_cast<std::size_t>(WholeCharacterUnits(rest.c_str(), fit > 0 ? fit : 1));
            if (cut == 0) {
                cut = 2;  // a character beyond the basic plane wider than the line
            }
            next = cut;
        }
        std::size_t end = cut;
        while (end > 0 && rest[end - 1] == u' ') {
            --end;  // the spaces at a break go with it
        }
        lines.push_back(rest.substr(0, end > 0 ? end : cut));
        while (next < rest.size() && rest[next] == u' ') {
            ++next;
        }
        rest.erase(0, next);
        if (rest.empty()) {
            return lines;
        }
    }
}
