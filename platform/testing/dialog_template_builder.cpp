/*
 * Writes a classic Win32 dialog template into a byte vector: the constructor lays down the header,
 * and each control() call appends one item and updates the count in the header. get() hands out a
 * copy in DWORD storage, because the byte vector itself promises no such alignment.
 */
#include "testing/dialog_template_builder.h"

#include <cstring>

namespace platform::testing {

DialogTemplateBuilder::DialogTemplateBuilder(DWORD style, short x, short y, short cx, short cy,
                                             std::u16string caption, WORD pointSize,
                                             std::u16string fontFace) {
    dword(style);
    dword(0);
    word(0);  // item count, filled in by control()
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(0);  // no menu
    word(0);  // default class
    string(caption);
    // Size and face are present only with this style; without it a reader would take them for the
    // first item.
    if (style & DS_SETFONT) {
        word(pointSize);
        string(fontFace);
    }
}

DialogTemplateBuilder& DialogTemplateBuilder::control(std::u16string className, WORD id,
                                                      std::u16string text, DWORD style, short x,
                                                      short y, short cx, short cy,
                                                      WORD classOrdinal) {
    // Items start on a multiple of 4: a header with the caption "A" and no font takes 26 bytes, so
    // two zeros bring the item to 28.
    align();
    dword(style);
    dword(0);
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(id);
    if (className.empty()) {
        // 0xFFFF says that a class number follows instead of a name.
        word(0xFFFF);
        word(classOrdinal);
    } else {
        string(className);
    }
    string(text);
    word(0);  // no creation data
    ++count_;
    // The count lies behind the two DWORDs of style and extended style, hence bytes 8 and 9, low
    // byte first.
    bytes_[8] = static_cast<BYTE>(count_ & 0xFF);
    bytes_[9] = static_cast<BYTE>(count_ >> 8);
    return *this;
}

const DLGTEMPLATE* DialogTemplateBuilder::get() {
    // Rounded up to whole DWORDs: 26 bytes take 7, the last two bytes staying zero.
    aligned_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(aligned_.data());
}

void DialogTemplateBuilder::word(WORD value) {
    bytes_.push_back(static_cast<BYTE>(value & 0xFF));
    bytes_.push_back(static_cast<BYTE>(value >> 8));
}

void DialogTemplateBuilder::dword(DWORD value) {
    // Low word first, so 0x12345678 is stored as 78 56 34 12.
    word(static_cast<WORD>(value & 0xFFFF));
    word(static_cast<WORD>(value >> 16));
}

void DialogTemplateBuilder::string(const std::u16string& text) {
    for (char16_t c : text) {
        word(static_cast<WORD>(c));
    }
    word(0);
}

void DialogTemplateBuilder::align() {
    while (bytes_.size() % 4) {
        bytes_.push_back(0);
    }
}

}  // namespace platform::testing
