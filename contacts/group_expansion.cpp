// Turning chosen contact groups into their members.
#include "contacts/contact_database.h"
#include "contacts/contact_sources.h"
#include "contacts/contact_stores.h"
#include "contacts/cut_text.h"
#include "contacts/property_values.h"

using namespace contacts;

namespace {

// The text a group number is looked for as: "|%d|".
struct GroupKey {
    WCHAR text[16];
};

GroupKey keyOf(int groupNumber) {
    GroupKey key;
    wnsprintfW(key.text, 16, u"|%d|", groupNumber);
    return key;
}

// The bar token walk: `visit` sees every whole token of the text ("|3|", "|12|"), each
// closing bar opening the next token. A token is a bar, at most nine digits and the closing
// bar; a longer one is passed over, since it names nothing.
template <typename Visit>
void forEachToken(LPCWSTR groupText, Visit visit) {
    constexpr int kTokenRoom = 11;
    WCHAR token[kTokenRoom + 1];
    int length = 0;
    bool tooLong = false;
    for (int i = 0; groupText[i]; ++i) {
        WCHAR c = groupText[i];
        if (length < kTokenRoom) {
            token[length++] = c;
        } else {
            tooLong = true;
        }
        if (c == u'|' && i != 0) {
            token[length] = 0;
            if (!tooLong && visit(token)) {
                return;
            }
            token[0] = u'|';
            length = 1;
            tooLong = false;
        }
    }
}

bool sameText(LPCWSTR a, LPCWSTR b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// How many entries of `groups` the text names, each entry once; one walk for all of them.
int namedGroups(LPCWSTR groupText, const std::vector<GroupKey>& groups, std::vector<bool>& seen) {
    seen.assign(groups.size(), false);
    int named = 0;
    forEachToken(groupText, [&](LPCWSTR token) {
        for (size_t g = 0; g < groups.size(); ++g) {
            if (!seen[g] && sameText(token, groups[g].text)) {
                seen[g] = true;
                ++named;
            }
        }
        return named == static_cast<int>(groups.size());
    });
    return named;
}

}  // namespace

std::vector<Recipient> membersOfGroups(const std::vector<int>& groupNumbers) {
    std::vector<Recipient> members;
    if (groupNumbers.empty()) {
        return members;
    }
    std::vector<GroupKey> groups;
    for (int number : groupNumbers) {
        groups.push_back(keyOf(number));
    }
    ContactDatabase database;
    database.mountVolume(kPhoneVolume);
    database.setName(kContactsDatabase);
    database.openSorted(kContactNameOrder);
    std::vector<bool> seen;
    while (database.currentOid() != 0) {
        std::u16string_view name, number;
        bool nameSeen = false;
        int matches = 0;
        const CEPROPVAL* record = database.readNext();
        for (WORD i = 0; record && i < database.propertyCount(); ++i) {
            const CEPROPVAL& value = record[i];
            switch (NumberFromPropID(value.propid)) {
                case kContactName:
                    if (LPCWSTR text = textOf(value)) {
                        name = cutText(text, kMemberNameLength);
                        nameSeen = true;
                    }
                    break;
                case kContactMobile:
                    if (std::u16string_view mobile = wholeNumber(textOf(value)); !mobile.empty()) {
                        number = mobile;
                    }
                    break;
                case kContactGroups:
                    // The whole text: a member named past any fixed length is still a member.
                    if (LPCWSTR text = textOf(value)) {
                        matches += namedGroups(text, groups, seen);
                    }
                    break;
                default:
                    break;
            }
        }
        if (nameSeen && !number.empty()) {
            for (int i = 0; i < matches; ++i) {
                members.push_back(Recipient{std::u16string(name), std::u16string(number)});
            }
        }
        database.releaseRecord();
    }
    database.close();
    database.unmount();
    return members;
}

bool isGroupMember(LPCWSTR groupText, int groupNumber) {
    if (!groupText) {
        return false;
    }
    const GroupKey key = keyOf(groupNumber);
    bool named = false;
    forEachToken(groupText, [&](LPCWSTR token) { return named = sameText(token, key.text); });
    return named;
}
