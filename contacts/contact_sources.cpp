// The picker's candidates from the phone's contacts and SIM entries, or from the contact
// groups.
#include "contacts/contact_sources.h"

#include "contacts/contact_database.h"
#include "contacts/contact_stores.h"
#include "contacts/cut_text.h"
#include "contacts/property_values.h"

using namespace contacts;

namespace {

// Adds the contacts that have a name and a usable mobile number, in the order the database was
// opened in. The loop tests the oid left by the open and then by each read, so the read past the
// last record still runs the body once: `record` is null, the property loop is skipped, and
// nothing is added.
void readContacts(ContactDatabase& database, std::vector<Candidate>& candidates) {
    while (database.currentOid() != 0) {
        // Both are views into the database's read buffer, which the next read overwrites; the
        // candidate gets its own copies before that.
        std::u16string_view name, number;
        bool nameSeen = false;
        const CEPROPVAL* record = database.readNext();
        for (WORD i = 0; record && i < database.propertyCount(); ++i) {
            const CEPROPVAL& value = record[i];
            switch (NumberFromPropID(value.propid)) {
                case kContactName:
                    // An empty string still sets the flag, so a contact with an empty name is
                    // offered; a name stored as another type does not set it.
                    if (LPCWSTR text = textOf(value)) {
                        name = cutText(text, kContactNameLength);
                        nameSeen = true;
                    }
                    break;
                case kContactMobile:
                    // A number of 20 units, one over the limit, comes back empty here and is
                    // skipped, so it never replaces a usable number found earlier in the record.
                    if (std::u16string_view mobile = wholeNumber(textOf(value)); !mobile.empty()) {
                        number = mobile;
                    }
                    break;
                default:
                    break;
            }
        }
        if (nameSeen && !number.empty()) {
            candidates.push_back(
                Candidate{std::u16string(name), std::u16string(number), CandidateKind::Contact, 0});
        }
        database.releaseRecord();
    }
}

// Reads like readContacts, with one more condition: an entry without the `kSimPresent` property is
// passed over even when its name and number are there.
void readSimEntries(ContactDatabase& database, std::vector<Candidate>& candidates) {
    while (database.currentOid() != 0) {
        std::u16string_view name, number;
        bool present = false, nameSeen = false;
        const CEPROPVAL* record = database.readNext();
        for (WORD i = 0; record && i < database.propertyCount(); ++i) {
            const CEPROPVAL& value = record[i];
            switch (NumberFromPropID(value.propid)) {
                case kSimPresent:
                    // Having the property is enough; neither its type nor its value is looked at.
                    present = true;
                    break;
                case kSimName:
                    if (LPCWSTR text = textOf(value)) {
                        name = cutText(text, kCandidateNameLength);
                        nameSeen = true;
                    }
                    break;
                case kSimNumber:
                    if (std::u16string_view simNumber = wholeNumber(textOf(value));
                        !simNumber.empty()) {
                        number = simNumber;
                    }
                    break;
                default:
                    break;
            }
        }
        if (present && nameSeen && !number.empty()) {
            candidates.push_back(Candidate{std::u16string(name), std::u16string(number),
                                           CandidateKind::SimEntry, 0});
        }
        database.releaseRecord();
    }
}

// A group is a candidate as soon as it has its number; its name may be missing.
void readGroups(ContactDatabase& database, std::vector<Candidate>& candidates) {
    while (database.currentOid() != 0) {
        std::u16string_view name = u" ";
        int groupNumber = 0;
        bool numberSeen = false;
        const CEPROPVAL* record = database.readNext();
        for (WORD i = 0; record && i < database.propertyCount(); ++i) {
            const CEPROPVAL& value = record[i];
            switch (NumberFromPropID(value.propid)) {
                case kGroupNumber:
                    // The call stands first so that it runs even when a number was already seen. A
                    // value that is no integer leaves `groupNumber` untouched, and the flag then
                    // keeps what an earlier property set.
                    numberSeen = integerOf(value, &groupNumber) || numberSeen;
                    break;
                case kGroupName:
                    if (LPCWSTR text = textOf(value)) {
                        name = cutText(text, kCandidateNameLength);
                    }
                    break;
                default:
                    break;
            }
        }
        // The flag decides, not the number itself: 0 is also the initial value, so a group
        // numbered 0 could not be told from one without a number.
        if (numberSeen) {
            candidates.push_back(Candidate{std::u16string(name), std::u16string(),
                                           CandidateKind::Group, groupNumber});
        }
        database.releaseRecord();
    }
}

}  // namespace

std::vector<Candidate> loadCandidates(PickMode mode) {
    const bool groups = mode == PickMode::Group;
    std::vector<Candidate> candidates;
    ContactDatabase database;
    database.mountVolume(groups ? kGroupVolume : kPhoneVolume);
    database.setName(groups ? kGroupDatabase : kContactsDatabase);
    database.openSorted(groups ? kGroupNameOrder : kContactNameOrder);
    if (groups) {
        readGroups(database, candidates);
    } else {
        readContacts(database, candidates);
    }
    // The candidates own their strings, so freeing the read buffer leaves them intact. The close
    // must come before the next open, which overwrites the handle.
    database.close();
    if (!groups) {
        // The SIM entries live in the same volume, still mounted.
        database.setName(kSimDatabase);
        database.openSorted(kSimNameOrder);
        readSimEntries(database, candidates);
        database.close();
    }
    // `database` releases nothing when it goes out of scope, so the volume is let go here, after
    // the last database in it is closed.
    database.unmount();
    return candidates;
}
