#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_set>

#include "vcard/vcard.h"

namespace vcard {
namespace {

struct Line {
    int number;  // first physical line of the logical line
    std::string text;
};

std::string upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Spaces, tabs and the line breaks an escape or quoted-printable gives: a name or number
// made of them alone is no name or number.
constexpr char kBlank[] = " \t\r\n\v\f";

std::string trim(const std::string& s) {
    size_t first = s.find_first_not_of(kBlank);
    if (first == std::string::npos) {
        return "";
    }
    size_t last = s.find_last_not_of(kBlank);
    return s.substr(first, last - first + 1);
}

// A decoded name or number that holds a NUL is no text a phone book can keep: it is missing.
bool holdsNul(const std::string& s) {
    return s.find('\0') != std::string::npos;
}

bool quotedPrintable(const std::string& header) {
    std::string h = upper(header);
    return h.find("QUOTED-PRINTABLE") != std::string::npos;
}

// Physical lines joined into logical ones: a line starting with a space or tab continues the
// one before (3.0 and 4.0 folding); a quoted-printable value ending in '=' continues on the next.
std::vector<Line> unfold(const std::string& text) {
    std::vector<std::string> physical;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        physical.push_back(line);
        start = end + 1;
    }
    std::vector<Line> logical;
    for (size_t i = 0; i < physical.size(); ++i) {
        const std::string& line = physical[i];
        int number = static_cast<int>(i) + 1;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !logical.empty()) {
            logical.back().text += line.substr(1);
            continue;
        }
        logical.push_back(Line{number, line});
        // Soft line breaks of quoted-printable values.
        size_t colon = logical.back().text.find(':');
        while (colon != std::string::npos &&
               quotedPrintable(logical.back().text.substr(0, colon)) &&
               !logical.back().text.empty() && logical.back().text.back() == '=' &&
               i + 1 < physical.size()) {
            logical.back().text.pop_back();
            logical.back().text += physical[++i];
        }
    }
    return logical;
}

std::string decodeQuotedPrintable(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '=' && i + 2 < value.size() &&
            std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
            out += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

// Old exports name other character sets; what is not UTF-8 is taken as Latin-1.
std::string asUtf8(const std::string& s) {
    if (validUtf8(s)) {
        return s;
    }
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Splits at unescaped `separator` (none when it is 0) and resolves the escapes \\ \, \; \n.
// A carriage return inside a value goes: a written card has no way to say it, so it could
// not read back.
std::vector<std::string> split(const std::string& value, char separator) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            c = value[++i];
            c = (c == 'n' || c == 'N') ? '\n' : c;
        } else if (c == separator && separator != '\0') {
            parts.emplace_back();
            continue;
        }
        if (c != '\r') {
            parts.back() += c;
        }
    }
    return parts;
}

// One name or number: unescaped and trimmed; empty when it holds a NUL.
std::string textValue(const std::string& value) {
    std::string decoded = split(value, '\0').front();
    return holdsNul(decoded) ? std::string() : trim(decoded);
}

struct Property {
    std::string name;                 // upper case, without group prefix
    std::vector<std::string> params;  // upper case, as NAME=VALUE or bare (2.1)
    std::string value;                // decoded, still escaped
};

std::optional<Property> parseProperty(const std::string& line) {
    // The colon that ends the name and parameters is the first one outside quotes.
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    Property p;
    std::vector<std::string> head;
    std::string current;
    quoted = false;
    for (char c : line.substr(0, colon)) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            head.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    head.push_back(current);
    p.name = upper(trim(head[0]));
    if (size_t dot = p.name.rfind('.'); dot != std::string::npos) {
        p.name = p.name.substr(dot + 1);
    }
    if (p.name.empty()) {
        return std::nullopt;
    }
    for (size_t i = 1; i < head.size(); ++i) {
        p.params.push_back(upper(trim(head[i])));
    }
    p.value = line.substr(colon + 1);
    if (quotedPrintable(line.substr(0, colon))) {
        p.value = decodeQuotedPrintable(p.value);
    }
    p.value = asUtf8(p.value);
    return p;
}

// The TYPE values of a property: 2.1 bare words, TYPE=a,b (3.0) and TYPE="a,b" (4.0).
std::vector<std::string> typesOf(const Property& p) {
    std::vector<std::string> types;
    for (const std::string& param : p.params) {
        std::string values = param;
        if (param.rfind("TYPE=", 0) == 0) {
            values = param.substr(5);
        } else if (param.find('=') != std::string::npos) {
            continue;
        }
        for (const std::string& t : split(values, ',')) {
            types.push_back(trim(t));
        }
    }
    return types;
}

std::string joinName(const std::vector<std::string>& parts) {
    // N: family; given; additional; prefixes; suffixes
    auto part = [&](size_t i) { return i < parts.size() ? trim(parts[i]) : std::string(); };
    std::string out;
    for (const std::string& piece : {part(3), part(1), part(2), part(0), part(4)}) {
        if (!piece.empty()) {
            out += (out.empty() ? "" : " ") + piece;
        }
    }
    return out;
}

// Whether a number's types say what kind of line it is (home, work, cell, fax ...): a
// preference, "voice" or an encoding says nothing about that.
bool saysWhereItRings(const std::vector<std::string>& types) {
    return std::any_of(types.begin(), types.end(), [](const std::string& t) {
        return !t.empty() && t != "PREF" && t != "VOICE" && t != "QUOTED-PRINTABLE" &&
               t != "BASE64" && t != "8BIT";
    });
}

// The number of a TEL value, without the "tel:" of a 4.0 URI (every one of them: what stays
// is what a second read of the written card gives).
std::string telephoneNumber(const std::string& value) {
    std::string number = textValue(value);
    while (upper(number.substr(0, 4)) == "TEL:") {
        number = trim(number.substr(4));
    }
    return number;
}

// A standard type names a mobile exactly; a label the user wrote (X-MOBILE, x-cell,
// X-WORK-MOBILE) does when one of its words says so.
bool saysMobile(const std::string& type) {
    if (type == "CELL" || type == "MOBILE") {
        return true;
    }
    if (type.rfind("X-", 0) != 0) {
        return false;
    }
    std::string word;
    for (char c : type.substr(2) + "-") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        if (word == "CELL" || word == "MOBILE" || word == "CELLULAR") {
            return true;
        }
        word.clear();
    }
    return false;
}

}  // namespace

ReadResult read(const std::string& text) {
    ReadResult result;
    std::vector<Line> lines = unfold(text);
    auto fail = [&](int line, const std::string& why) {
        result.cards.clear();
        result.error = "line " + std::to_string(line) + ": " + why;
        return result;
    };
    bool inCard = false;
    int cardLine = 0;
    Card card;
    std::string structuredName, mobileNumber, untypedNumber;
    int numbers = 0;
    std::unordered_set<std::string> groupsSeen;
    bool anyContent = false;
    bool inBase64 = false;  // 2.1 base64 data runs on unindented lines up to a blank line
    for (const Line& line : lines) {
        if (trim(line.text).empty()) {
            inBase64 = false;
            continue;
        }
        auto p = parseProperty(line.text);
        if (!p && inBase64) {
            continue;
        }
        inBase64 = false;
        if (!p) {
            return fail(line.number, inCard || anyContent ? "expected NAME:value"
                                                          : "not a vCard (expected BEGIN:VCARD)");
        }
        std::string value = upper(trim(p->value));
        if (p->name == "BEGIN") {
            if (value != "VCARD") {
                return fail(line.number, "not a vCard (expected BEGIN:VCARD)");
            }
            if (inCard) {
                return fail(line.number, "BEGIN:VCARD inside the card that starts on line " +
                                             std::to_string(cardLine));
            }
            inCard = true;
            cardLine = line.number;
            card = Card();
            structuredName.clear();
            mobileNumber.clear();
            untypedNumber.clear();
            numbers = 0;
            groupsSeen.clear();
            anyContent = true;
            continue;
        }
        if (!inCard) {
            return fail(line.number, anyContent ? p->name + " outside a card"
                                                : "not a vCard (expected BEGIN:VCARD)");
        }
        if (p->name == "END") {
            if (value != "VCARD") {
                return fail(line.number, "expected END:VCARD");
            }
            if (card.name.empty()) {
                card.name = structuredName;
            }
            if (card.name.empty()) {
                return fail(cardLine, "the card has no name (FN or N)");
            }
            card.mobile = !mobileNumber.empty() ? mobileNumber
                          : numbers == 1        ? untypedNumber
                                                : std::string();
            result.cards.push_back(card);
            inCard = false;
            continue;
        }
        inBase64 = std::any_of(p->params.begin(), p->params.end(), [](const std::string& param) {
            return param == "BASE64" || param == "ENCODING=BASE64" || param == "ENCODING=B";
        });
        if (p->name == "FN") {
            card.name = textValue(p->value);
        } else if (p->name == "N") {
            std::vector<std::string> parts = split(p->value, ';');
            if (std::any_of(parts.begin(), parts.end(), holdsNul)) {
                continue;
            }
            structuredName = joinName(parts);
            card.familyName = trim(parts[0]);
            card.givenName = parts.size() > 1 ? trim(parts[1]) : std::string();
        } else if (p->name == "TEL") {
            std::string number = telephoneNumber(p->value);
            if (number.empty()) {
                continue;
            }
            auto types = typesOf(*p);
            bool mobile = std::any_of(types.begin(), types.end(), saysMobile);
            if (mobile && mobileNumber.empty()) {
                mobileNumber = number;
            }
            if (++numbers == 1 && !saysWhereItRings(types)) {
                untypedNumber = number;
            }
        } else if (p->name == "CATEGORIES") {
            for (const std::string& group : split(p->value, ',')) {
                std::string g = trim(group);
                if (!g.empty() && !holdsNul(g) && groupsSeen.insert(g).second) {
                    card.groups.push_back(g);
                }
            }
        }
    }
    if (inCard) {
        return fail(cardLine, "the card has no END:VCARD");
    }
    if (!anyContent) {
        return fail(1, "not a vCard (expected BEGIN:VCARD)");
    }
    return result;
}

}  // namespace vcard
