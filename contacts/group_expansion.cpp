// Turning chosen contact groups into their members, appended to the editor's recipients.
#include <vector>

#include "contacts/contact_database.h"
#include "contacts/contact_sources.h"
#include "contacts/contact_stores.h"
#include "contacts/property_values.h"
#include "ui/list_control.h"

using namespace contacts;

namespace {

// A member's name: copied whole up to 99 characters.
constexpr int kMemberNameRoom = 100;

int groupNumberOf(const ListControl& candidateList, int row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageW(candidateList.window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<int>(item.lParam);
}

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

// The groups whose members are wanted, one entry per checked row (a group checked twice
// counts twice); with none checked, the group at the selection mark unless the search found
// nothing. The check marks cannot change while the contacts are read, so they are read once,
// and each group's key is made once.
std::vector<GroupKey> chosenGroups(const ListControl& candidateList, int noMatch) {
    std::vector<GroupKey> groups;
    int rows = candidateList.rowCount();
    for (int row = 0; row < rows; ++row) {
        UINT state = static_cast<UINT>(SendMessageW(candidateList.window, LVM_GETITEMSTATE,
                                                    static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
        if (checkStateOf(state) == 2) {
            groups.push_back(keyOf(groupNumberOf(candidateList, row)));
        }
    }
    int mark = candidateList.selectionMark();
    if (groups.empty() && noMatch == 0 && mark >= 0) {
        groups.push_back(keyOf(groupNumberOf(candidateList, mark)));
    }
    return groups;
}

void appendRecipient(ListControl& recipientList, LPCWSTR name, LPCWSTR number) {
    int row = recipientList.rowCount();
    if (row < 0) {
        row = 0;
    }
    row = recipientList.insertRowText(row, name);
    if (row >= 0) {
        recipientList.setCell(row, 1, LVIF_TEXT, number, 0, 0, 0, 0);
    }
}

}  // namespace

void expandCheckedGroups(const ListControl& candidateList, int noMatch,
                         ListControl& recipientList) {
    ContactDatabase database;
    database.mountVolume(kPhoneVolume);
    database.setName(kContactsDatabase);
    database.openSorted(kContactNameOrder);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));

    const std::vector<GroupKey> groups = chosenGroups(candidateList, noMatch);
    std::vector<bool> seen;
    while (database.currentOid() != 0) {
        WCHAR name[kMemberNameRoom] = {};
        WCHAR number[kNumberRoom] = {};
        bool nameSeen = false, numberSeen = false;
        int matches = 0;
        const CEPROPVAL* record = database.readNext();
        for (WORD i = 0; record && i < database.propertyCount(); ++i) {
            const CEPROPVAL& value = record[i];
            switch (NumberFromPropID(value.propid)) {
                case kContactName:
                    if (LPCWSTR text = textOf(value)) {
                        lstrcpynW(name, text, kMemberNameRoom);
                        nameSeen = true;
                    }
                    break;
                case kContactMobile:
                    numberSeen = copyNumber(number, textOf(value)) || numberSeen;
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
        database.releaseRecord();
        if (nameSeen && numberSeen) {
            for (int i = 0; i < matches; ++i) {
                appendRecipient(recipientList, name, number);
            }
        }
    }

    SetCursor(nullptr);
    database.close();
    database.unmount();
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
