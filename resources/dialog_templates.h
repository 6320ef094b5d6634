// The dialog templates, in the platform's binary DLGTEMPLATE form.
#pragma once

#include "platform/controls.h"
#include "platform/user.h"
#include "resources/resource_bytes.h"

namespace resources {

using TemplateBytes = ResourceBytes<512>;

namespace detail {

constexpr DWORD kStaticStyle = WS_CHILD | WS_VISIBLE | WS_GROUP;  // left-aligned
constexpr WORD kStaticClass = 0x0082;

constexpr void header(TemplateBytes& b, DWORD style, WORD items, short cx, short cy,
                      std::u16string_view caption, WORD pointSize) {
    b.dword(style);
    b.dword(0);
    b.word(items);
    b.word(0);
    b.word(0);
    b.word(static_cast<WORD>(cx));
    b.word(static_cast<WORD>(cy));
    b.word(0);  // no menu
    b.word(0);  // no class
    b.text(caption);
    b.word(pointSize);
    b.text(u"System");
}

constexpr void item(TemplateBytes& b, DWORD style, short x, short y, short cx, short cy, WORD id,
                    std::u16string_view className, WORD classOrdinal, std::u16string_view text) {
    b.alignToDword();
    b.dword(style);
    b.dword(0);
    b.word(static_cast<WORD>(x));
    b.word(static_cast<WORD>(y));
    b.word(static_cast<WORD>(cx));
    b.word(static_cast<WORD>(cy));
    b.word(id);
    if (classOrdinal) {
        b.word(0xFFFF);
        b.word(classOrdinal);
    } else {
        b.text(className);
    }
    b.text(text);
    b.word(0);  // no creation data
}

}  // namespace detail

// The main screen: no controls of its own, they are made at run time.
constexpr TemplateBytes scheduleListTemplate() {
    TemplateBytes b;
    detail::header(b, WS_CAPTION | DS_SETFONT, 0, 102, 86, u"Vantrelo", 10);
    return b;
}

// New/Edit Schedule: date and time pickers and four labels; the caption is set at run time.
constexpr TemplateBytes scheduleEditorTemplate() {
    using detail::item;
    using detail::kStaticClass;
    using detail::kStaticStyle;
    TemplateBytes b;
    detail::header(b, WS_POPUP | WS_CAPTION | DS_SETFONT, 6, 108, 90, u"", 8);
    item(b, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 1, 35, 41, 10, 1004, u"SysDateTimePick32", 0,
         u"DateTimePicker2");
    item(b, WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, 57, 35, 47, 9, 1005,
         u"SysDateTimePick32", 0, u"DateTimePicker3");
    item(b, kStaticStyle, 3, 46, 48, 8, 0xFFFF, u"", kStaticClass, u"Message:");
    item(b, kStaticStyle, 3, 28, 23, 8, 0xFFFF, u"", kStaticClass, u"Date:");
    item(b, kStaticStyle, 59, 28, 21, 8, 0xFFFF, u"", kStaticClass, u"Time:");
    item(b, kStaticStyle, 3, 1, 13, 8, 0xFFFF, u"", kStaticClass, u"To:");
    return b;
}

// Add Recipient: its lists are made at run time.
constexpr TemplateBytes recipientPickerTemplate() {
    TemplateBytes b;
    detail::header(b, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 110, 95, u"Add Recipient", 8);
    return b;
}

// Details of one row: its list of lines is made at run time.
constexpr TemplateBytes detailsTemplate() {
    TemplateBytes b;
    detail::header(b, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 110, 95, u"Details", 8);
    return b;
}

}  // namespace resources
