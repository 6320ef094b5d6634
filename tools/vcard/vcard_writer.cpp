#include "vcard/vcard.h"

namespace vcard {
namespace {

std::string escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case ',':
                out += "\\,";
                break;
            case ';':
                out += "\\;";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Lines longer than 75 octets are folded, never inside a UTF-8 sequence.
std::string folded(const std::string& line) {
    std::string out;
    size_t width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        bool continuation = (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
        if (width >= 74 && !continuation) {
            out += "\r\n ";
            width = 1;
        }
        out += line[i];
        ++width;
    }
    return out + "\r\n";
}

}  // namespace

std::string write(const std::vector<Card>& cards) {
    std::string out;
    for (const Card& card : cards) {
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        out += folded("FN:" + escaped(card.name));
        // N is required in 3.0; without known parts it stays empty rather than passing the
        // whole name off as a given name (FN carries it).
        out += folded("N:" + escaped(card.familyName) + ";" + escaped(card.givenName) + ";;;");
        if (!card.mobile.empty()) {
            out += folded("TEL;TYPE=CELL:" + escaped(card.mobile));
        }
        if (!card.groups.empty()) {
            std::string categories;
            for (const std::string& g : card.groups) {
                categories += (categories.empty() ? "" : ",") + escaped(g);
            }
            out += folded("CATEGORIES:" + categories);
        }
        out += "END:VCARD\r\n";
    }
    return out;
}

}  // namespace vcard
