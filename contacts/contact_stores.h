// The phone's contact databases as the program reads them: their volumes, names, sort orders
// and the property numbers that matter, and how a number is taken from them.
#pragma once

#include <string_view>

#include "contacts/text_lengths.h"
#include "platform/cedb.h"
#include "platform/wide_string.h"

namespace contacts {

inline constexpr WCHAR kPhoneVolume[] = u"\\IPSM\\mxip_initdb.vol";
inline constexpr WCHAR kGroupVolume[] = u"\\IPSM\\Hollimere.vol";
inline constexpr WCHAR kContactsDatabase[] = u"Contacts Database";
inline constexpr WCHAR kSimDatabase[] = u"\\SimEntries";
inline constexpr WCHAR kGroupDatabase[] = u"ContactGroup";

constexpr CEPROPID kContactNameOrder = 0x4013001F;
constexpr CEPROPID kSimNameOrder = 0x0002001F;
constexpr CEPROPID kGroupNameOrder = 0x0001001F;

// Property numbers.
constexpr WORD kContactName = 0x4013;
constexpr WORD kContactMobile = 0x3A1C;
constexpr WORD kContactGroups = 5;
constexpr WORD kSimPresent = 1;
constexpr WORD kSimName = 2;
constexpr WORD kSimNumber = 3;
constexpr WORD kGroupNumber = 0;
constexpr WORD kGroupName = 1;

// A number whole, or none (empty) when it is missing, empty or longer than a number may be:
// a cut number would reach somebody else.
inline std::u16string_view wholeNumber(LPCWSTR value) {
    if (!value) {
        return {};
    }
    const int length = lstrlenW(value);
    return length <= kNumberLength ? std::u16string_view(value, static_cast<size_t>(length))
                                   : std::u16string_view();
}

}  // namespace contacts
