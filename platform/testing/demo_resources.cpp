/*
 * Writes a menu, a soft-key bar and a string block as raw resource bytes and offers them as a
 * module's resource table. The table points to the entries and the entries to the byte vectors,
 * all members of one object, so these must stay unchanged while the table is in use.
 */
#include "testing/demo_resources.h"

#include <string>

#include "platform/user.h"

namespace platform::testing {
namespace {

// Little-endian words of a resource.
struct Bytes {
    std::vector<BYTE> data;
    // Low byte first: 40001 is 0x9C41 and becomes 41 9C.
    void word(WORD w) {
        data.push_back(static_cast<BYTE>(w & 0xFF));
        data.push_back(static_cast<BYTE>(w >> 8));
    }
    void text(const std::u16string& s) {
        for (char16_t c : s)
            word(c);
        word(0);
    }
};

// Menu 2: popup "File" {New 40001, Edit 40002 (greyed later), separator, popup "More" {About
// 40004, checked}, Exit 40005}.
std::vector<BYTE> menuResource() {
    Bytes m;
    m.word(0);
    m.word(0);
    // MF_END marks the last item of its level, here the only one at the top. A popup has no id
    // word: its text follows the flags, then its items.
    m.word(MF_POPUP | MF_END);
    m.text(u"File");
    m.word(0), m.word(40001), m.text(u"New Schedule");
    m.word(0), m.word(40002), m.text(u"Edit");
    m.word(0), m.word(0), m.text(u"");
    m.word(MF_POPUP), m.text(u"More");
    // This MF_END closes only "More", so the next item belongs to "File" again.
    m.word(MF_END | MF_CHECKED), m.word(40004), m.text(u"About");
    m.word(MF_END), m.word(40005), m.text(u"Exit");
    return m.data;
}

// Bar 1: left "Exit" (command 3), right "Menu" (command 4) opening popup 0.
std::vector<BYTE> barResource() {
    Bytes b;
    b.word(2);
    b.word(2);
    // Each record has seven words, which makes 16 with the two in front. The fifth, 6 or 7,
    // matches the slot of "Exit" or "Menu" in stringsResource.
    for (WORD w : {WORD(0xFFFE), WORD(3), WORD(4), WORD(0x10), WORD(6), WORD(0), WORD(0xFFFF)})
        b.word(w);
    for (WORD w : {WORD(0xFFFE), WORD(4), WORD(4), WORD(0x18), WORD(7), WORD(0), WORD(0)})
        b.word(w);
    return b.data;
}

std::vector<BYTE> stringsResource() {
    Bytes s;
    // A block always has 16 strings, each a length and its characters without a terminator; an
    // empty slot is a single zero word.
    for (int i = 0; i < 16; ++i) {
        std::u16string text = i == 6 ? u"Exit" : i == 7 ? u"Menu" : u"";
        s.word(static_cast<WORD>(text.size()));
        for (char16_t c : text)
            s.word(c);
    }
    return s.data;
}

}  // namespace

DemoResources::DemoResources()
    : menu_(menuResource()), bar_(barResource()), strings_(stringsResource()) {
    // Strings 0 to 15 are in block 1, as 6 / 16 + 1 = 1.
    entries_ = {ResourceEntry{4, 2, menu_.data(), static_cast<DWORD>(menu_.size())},
                ResourceEntry{10, 1, bar_.data(), static_cast<DWORD>(bar_.size())},
                ResourceEntry{6, 1, strings_.data(), static_cast<DWORD>(strings_.size())}};
    table_ = ResourceTable{entries_.data(), entries_.size()};
}

HINSTANCE DemoResources::module() {
    return RegisterModuleResources(&table_);
}

}  // namespace platform::testing
