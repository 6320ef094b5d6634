// Menu 2: the popups "File" (main screen) and "DataEntry" (editor, with the Repeat rules), in
// the platform's menu resource form (a header of two words, then items; MF_END marks the last
// item of a level).
#pragma once

#include "platform/user.h"
#include "resources/resource_bytes.h"
#include "resources/resource_ids.h"

namespace resources {

using MenuBytes = ResourceBytes<1024>;

namespace detail {

constexpr void command(MenuBytes& b, WORD flags, int id, std::u16string_view text) {
    b.word(flags);
    b.word(static_cast<WORD>(id));
    b.text(text);
}

constexpr void separator(MenuBytes& b) {
    command(b, 0, 0, u"");
}

constexpr void popup(MenuBytes& b, WORD flags, std::u16string_view text) {
    b.word(MF_POPUP | flags);
    b.text(text);
}

}  // namespace detail

constexpr MenuBytes mainMenu() {
    using detail::command;
    using detail::popup;
    using detail::separator;
    MenuBytes b;
    b.word(0);
    b.word(0);
    popup(b, 0, u"File");
    command(b, 0, IDM_FILE_NEW, u"New Schedule");
    command(b, 0, IDM_FILE_EDIT, u"Edit");
    command(b, 0, IDM_FILE_DELETE, u"Delete");
    command(b, 0, IDM_FILE_DETAILS, u"Details");
    separator(b);
    command(b, 0, IDM_FILE_ABOUT, u"About");
    separator(b);
    command(b, MF_END, IDM_FILE_EXIT, u"Exit");
    popup(b, MF_END, u"DataEntry");
    popup(b, 0, u"Add Recipient");
    command(b, 0, IDM_ADD_INDIVIDUAL, u"Individual");
    command(b, MF_END, IDM_ADD_GROUP, u"Group");
    command(b, 0, IDM_DELETE_RECIPIENT, u"Delete Recipient");
    popup(b, 0, u"Repeat");
    command(b, 0, IDM_REPEAT_NEVER, u"Never");
    command(b, 0, IDM_REPEAT_DAY, u"Every day");
    command(b, 0, IDM_REPEAT_WEEK, u"Every week");
    command(b, 0, IDM_REPEAT_MONTH, u"Every month");
    command(b, MF_END, IDM_REPEAT_YEAR, u"Every year");
    separator(b);
    command(b, MF_END, IDM_DATAENTRY_CANCEL, u"Cancel");
    return b;
}

}  // namespace resources
