/*
 * Turns the bytes of a binary dialog template into a DialogTemplateData. parseDialogTemplate moves
 * one Reader from front to back, so its reads must keep the order in which the fields lie in the
 * data. Each read reports whether its bytes were there, and the first failure drops the
 * half-filled result. Item classes given as ordinals become names, so every item handed out has a
 * class name.
 */
#include "user/dialog_template.h"

namespace platform::user {
namespace {

class Reader {
  public:
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    // Puts the value together from two bytes, low one first, so the data needs no alignment: 34 12
    // gives 0x1234. On failure the cursor stays where it was.
    bool word(WORD* out) {
        if (at_ + 2 > size_) {
            return false;
        }
        *out = static_cast<WORD>(data_[at_] | (data_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    bool dword(DWORD* out) {
        WORD low, high;
        if (!word(&low) || !word(&high)) {
            return false;
        }
        *out = static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
        return true;
    }
    bool signedWord(short* out) {
        WORD w;
        if (!word(&w)) {
            return false;
        }
        *out = static_cast<short>(w);
        return true;
    }
    bool string(std::u16string* out) {
        out->clear();
        for (;;) {
            WORD c;
            if (!word(&c)) {
                return false;
            }
            if (c == 0) {
                return true;
            }
            out->push_back(static_cast<char16_t>(c));
        }
    }
    // A string, or 0xFFFF and an ordinal; ordinals are given back through `ordinal`.
    bool stringOrOrdinal(std::u16string* out, WORD* ordinal) {
        WORD first;
        if (!word(&first)) {
            return false;
        }
        *ordinal = 0;
        out->clear();
        if (first == 0) {
            return true;
        }
        if (first == 0xFFFF) {
            return word(ordinal);
        }
        // The word just read is the string's first character, so the cursor goes back for string()
        // to read it again.
        at_ -= 2;
        return string(out);
    }
    bool bytes(size_t count, std::vector<BYTE>* out) {
        if (at_ + count > size_) {
            return false;
        }
        out->assign(data_ + at_, data_ + at_ + count);
        at_ += count;
        return true;
    }
    bool alignToDword() {
        // Rounds up to a multiple of four counted from the template's start: 45 becomes 48, 48
        // stays. The padding can pass the end of the data, which the return value reports.
        at_ = (at_ + 3) & ~static_cast<size_t>(3);
        return at_ <= size_;
    }

  private:
    const BYTE* data_;
    size_t size_;
    size_t at_ = 0;
};

std::u16string predefinedClass(WORD ordinal) {
    switch (ordinal) {
        case 0x0080:
            return u"BUTTON";
        case 0x0081:
            return u"EDIT";
        case 0x0082:
            return u"STATIC";
        case 0x0083:
            return u"LISTBOX";
        case 0x0084:
            return u"SCROLLBAR";
        case 0x0085:
            return u"COMBOBOX";
        default:
            return u"";
    }
}

}  // namespace

std::optional<DialogTemplateData> parseDialogTemplate(const BYTE* data, size_t size) {
    Reader r(data, size);
    DialogTemplateData t;
    WORD count = 0, ordinal = 0;
    std::u16string menu;
    // The menu is read only to move the cursor past it.
    if (!r.dword(&t.style) || !r.dword(&t.exStyle) || !r.word(&count) || !r.signedWord(&t.x) ||
        !r.signedWord(&t.y) || !r.signedWord(&t.cx) || !r.signedWord(&t.cy) ||
        !r.stringOrOrdinal(&menu, &ordinal) || !r.stringOrOrdinal(&t.className, &ordinal) ||
        !r.string(&t.caption)) {
        return std::nullopt;
    }
    // Size and face are in the data only with DS_SETFONT; reading them without it would swallow
    // the start of the items.
    if (t.style & DS_SETFONT) {
        if (!r.word(&t.pointSize) || !r.string(&t.fontFace)) {
            return std::nullopt;
        }
    }
    for (WORD i = 0; i < count; ++i) {
        DialogItemData item;
        WORD extra = 0;
        if (!r.alignToDword() || !r.dword(&item.style) || !r.dword(&item.exStyle) ||
            !r.signedWord(&item.x) || !r.signedWord(&item.y) || !r.signedWord(&item.cx) ||
            !r.signedWord(&item.cy) || !r.word(&item.id) ||
            !r.stringOrOrdinal(&item.className, &ordinal)) {
            return std::nullopt;
        }
        // An ordinal leaves the name empty. A class that is neither named nor one of the ordinals
        // predefinedClass knows rejects the whole template.
        if (item.className.empty()) {
            item.className = predefinedClass(ordinal);
            if (item.className.empty()) {
                return std::nullopt;
            }
        }
        if (!r.stringOrOrdinal(&item.text, &ordinal) || !r.word(&extra) ||
            !r.bytes(extra, &item.creationData)) {
            return std::nullopt;
        }
        t.items.push_back(std::move(item));
    }
    return t;
}

}  // namespace platform::user
