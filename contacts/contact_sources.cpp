// Filling the picker's candidate list from the phone's contacts and SIM entries, or from the
// contact groups.
#include "contacts/contact_sources.h"

#include "contacts/contact_database.h"
#include "contacts/contact_stores.h"
#include "contacts/property_values.h"

using namespace contacts;

namespace {

// 55 characters and the terminator; a contact's name keeps only its first 50.
constexpr int kNameRoom = 56;
constexpr int kContactNameLength = 50;

void readContacts(ContactDatabase& database, ListControl& candidateList) {
    while (database.currentOid() != 0) {
        WCHAR name[kNameRoom] = u" ";
        WCHAR number[kNumberRoom] = {};
        bool nameSeen = false, numberSeen = false;
        const CEPROPVAL* record = database.readNext();
        for (WORD i = 0; record && i < database.propertyCount(); ++i) {
            const CEPROPVAL& value = record[i];
            switch (NumberFromPropID(value.propid)) {
                case kContactName:
                    if (LPCWSTR text = textOf(value)) {
                        lstrcpynW(name, text, kContactNameLength + 1);
                        nameSeen = true;
                    }
                    break;
                case kContactMobile:
                    numberSeen = copyNumber(number, textOf(value)) || numberSeen;
                    break;
                default:
                    break;
            }
        }
        database.releaseRecord();
        if (nameSeen && numberSeen) {
            addCandidate(candidateList, name, number, 0, kSourceContactOrGroup);
        }
    }
}

void readSimEntries(ContactDatabase& database, ListControl& candidateList) {
    while (database.currentOid() != 0) {
        WCHAR name[kNameRoom] = u" ";
        WCHAR number[kNumberRoom] = u" ";
        bool present = false, nameSeen = false, numberSeen = false;
        const CEPROPVAL* record = database.readNext();
        for (WORD i = 0; record && i < database.propertyCount(); ++i) {
            const CEPROPVAL& value = record[i];
            switch (NumberFromPropID(value.propid)) {
                case kSimPresent:
                    present = true;
                    break;
                case kSimName:
                    if (LPCWSTR text = textOf(value)) {
                        lstrcpynW(name, text, kNameRoom);
                        nameSeen = true;
                    }
                    break;
                case kSimNumber:
                    numberSeen = copyNumber(number, textOf(value)) || numberSeen;
                    break;
                default:
                    break;
            }
        }
        database.releaseRecord();
        if (present && nameSeen && numberSeen) {
            addCandidate(candidateList, name, number, 0, kSourceSim);
        }
    }
}

// A group is a row as soon as it has its number; its name may be missing.
void readGroups(ContactDatabase& database, ListControl& candidateList) {
    while (database.currentOid() != 0) {
        WCHAR name[kNameRoom] = u" ";
        int groupNumber = 0;
        bool numberSeen = false;
        const CEPROPVAL* record = database.readNext();
        for (WORD i = 0; record && i < database.propertyCount(); ++i) {
            const CEPROPVAL& value = record[i];
            switch (NumberFromPropID(value.propid)) {
                case kGroupNumber:
                    numberSeen = integerOf(value, &groupNumber) || numberSeen;
                    break;
                case kGroupName:
                    if (LPCWSTR text = textOf(value)) {
                        lstrcpynW(name, text, kNameRoom);
                    }
                    break;
                default:
                    break;
            }
        }
        database.releaseRecord();
        if (numberSeen) {
            addCandidate(candidateList, name, u"0", groupNumber, kSourceContactOrGroup);
        }
    }
}

}  // namespace

void loadCandidates(PickMode mode, ListControl& candidateList, ListControl& matchList) {
    const bool groups = mode == PickMode::Group;
    ContactDatabase database;
    database.mountVolume(groups ? kGroupVolume : kPhoneVolume);
    database.setName(groups ? kGroupDatabase : kContactsDatabase);
    database.openSorted(groups ? kGroupNameOrder : kContactNameOrder);

    SendMessageW(candidateList.window, WM_SETREDRAW, FALSE, 0);
    SendMessageW(candidateList.window, LVM_DELETEALLITEMS, 0, 0);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));

    if (groups) {
        readGroups(database, candidateList);
    } else {
        readContacts(database, candidateList);
    }
    database.close();
    if (!groups) {
        // The SIM entries live in the same volume, still mounted.
        database.setName(kSimDatabase);
        database.openSorted(kSimNameOrder);
        readSimEntries(database, candidateList);
        database.close();
    }
    database.unmount();

    SendMessageW(candidateList.window, WM_SETREDRAW, TRUE, 0);
    SetCursor(nullptr);

    int count = candidateList.rowCount();
    if (count <= 0) {
        return;
    }
    candidateList.setSelectionMark(0);
    SendMessageW(matchList.window, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
    matchList.setSelectionMark(0);
    SetFocus(matchList.window);
    matchList.selectRow(0);
    candidateList.selectRow(0);
}

void addCandidate(ListControl& candidateList, LPCWSTR name, LPCWSTR number, LPARAM itemParameter,
                  int sourceTag) {
    int n = candidateList.rowCount();
    if (n < 0) {
        n = 0;
    }
    // No state: the list's check boxes give the new row state image 1, unchecked.
    int row = candidateList.insertRow(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE, n, name, 0,
                                      0, sourceTag, itemParameter);
    if (row < 0) {
        return;
    }
    WCHAR index[12];
    wnsprintfW(index, 12, u"%d", row);
    candidateList.setCell(row, 1, LVIF_TEXT, number, 0, 0, 0, 0);
    candidateList.setCell(row, 2, LVIF_TEXT, index, 0, 0, 0, 0);
}
