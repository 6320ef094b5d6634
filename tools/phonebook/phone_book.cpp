/*
 * Keeps contacts and SIM entries in databases on one mounted volume and groups on another. open()
 * mounts both, creates what is missing and holds one write handle per database; each read opens a
 * sorted handle of its own and runs it to the end through readAll. A contact refers to its groups
 * by number, packed into one text property by groupText and unpacked by parseGroupText. With two
 * volumes involved, begin, commit and rollback drive two transactions as a pair.
 */
#include "phonebook/phone_book.h"

#include <algorithm>

#include "cedb/volume_registry.h"
#include "platform/kernel.h"

namespace phonebook {
namespace {

constexpr char16_t kPhoneVolume[] = u"\\IPSM\\mxip_initdb.vol";
constexpr char16_t kGroupVolume[] = u"\\IPSM\\Hollimere.vol";
constexpr char16_t kContacts[] = u"Contacts Database";
constexpr char16_t kSim[] = u"\\SimEntries";
constexpr char16_t kGroups[] = u"ContactGroup";

// The result points into `text` and copies nothing, so the string has to outlive the write that
// uses the value.
CEPROPVAL textValue(CEPROPID id, const std::u16string& text) {
    CEPROPVAL v{};
    v.propid = id;
    v.val.lpwstr = const_cast<LPWSTR>(text.c_str());
    return v;
}

// Keeps the low 16 bits: 65536 would be stored as 0, so callers have to stay within 0 to 65535.
CEPROPVAL wordValue(CEPROPID id, int value) {
    CEPROPVAL v{};
    v.propid = id;
    v.val.uiVal = static_cast<USHORT>(value);
    return v;
}

// Every record of an open database in its order, each property given to `fill` for the
// record's entry; the database is closed afterwards.
template <typename Entry, typename Fill>
std::vector<Entry> readAll(HANDLE db, Fill fill) {
    std::vector<Entry> out;
    // CEDB_ALLOWREALLOC lets the read allocate the record's buffer from this heap; it needs no
    // locking, as its handle never leaves this call.
    HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 1, 0);
    for (;;) {
        BYTE* buffer = nullptr;
        DWORD size = 0;
        WORD count = 0;
        // No property list is given, so a record comes with all its properties. The handle was
        // opened with CEDB_AUTOINCREMENT, which moves it to the next record after each read; 0
        // ends the loop.
        CEOID oid =
            CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, heap);
        if (!oid) {
            break;
        }
        Entry entry;
        auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
        for (WORD i = 0; i < count; ++i) {
            // Strings in values[i] lie inside `buffer`, which is freed below, so `fill` has to
            // copy them rather than keep their pointers.
            fill(entry, oid, values[i]);
        }
        out.push_back(std::move(entry));
        HeapFree(heap, 0, buffer);
    }
    HeapDestroy(heap);
    CloseHandle(db);
    return out;
}

}  // namespace

std::u16string groupText(const std::vector<int>& groups) {
    if (groups.empty()) {
        return u"";
    }
    // Each number ends up between two bars, so a search for "|1|" does not hit "|12|".
    std::u16string text = u"|";
    for (int g : groups) {
        for (char c : std::to_string(g)) {
            text += static_cast<char16_t>(c);
        }
        text += u'|';
    }
    return text;
}

// Takes only what stands between two bars and skips pieces that are not plain digits: "|3|x|12|"
// gives 3 and 12, "|3|12" gives just 3, and text without bars gives nothing.
std::vector<int> parseGroupText(std::u16string_view text) {
    std::vector<int> groups;
    size_t at = 0;
    while ((at = text.find(u'|', at)) != std::u16string_view::npos) {
        size_t end = text.find(u'|', at + 1);
        if (end == std::u16string_view::npos) {
            break;
        }
        std::u16string_view digits = text.substr(at + 1, end - at - 1);
        // Nine digits at most keep the value below 1000000000, which fits an int, so the sum below
        // cannot overflow.
        if (!digits.empty() && digits.size() <= 9 &&
            std::all_of(digits.begin(), digits.end(),
                        [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
            int value = 0;
            for (char16_t c : digits) {
                value = value * 10 + (c - u'0');
            }
            groups.push_back(value);
        }
        // The closing bar is also the opening bar of the next number, so the search resumes on it,
        // not after it.
        at = end;
    }
    return groups;
}

std::unique_ptr<PhoneBook> PhoneBook::open(std::string* error) {
    std::unique_ptr<PhoneBook> book(new PhoneBook);
    if (!CeMountDBVol(&book->phone_, const_cast<LPWSTR>(kPhoneVolume), OPEN_ALWAYS)) {
        *error = "cannot use the phone's contacts volume \\IPSM\\mxip_initdb.vol (error " +
                 std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    // Set right after the mount, so that the destructor, which runs on each early return below,
    // unmounts just what was mounted.
    book->phoneMounted_ = true;
    if (!CeMountDBVol(&book->tessilund_, const_cast<LPWSTR>(kGroupVolume), OPEN_ALWAYS)) {
        *error = "cannot use the groups volume \\IPSM\\Hollimere.vol (error " +
                 std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    book->tessilundMounted_ = true;
    // The orders include those that contacts(), simEntries() and groups() open with: a database
    // can be opened sorted only by an order it was created with.
    bool ready =
        book->ensureDatabase(book->phone_, kContacts,
                             {{kContactName, CEDB_SORT_CASEINSENSITIVE}}) &&
        book->ensureDatabase(book->phone_, kSim, {{kSimName, CEDB_SORT_CASEINSENSITIVE}}) &&
        book->ensureDatabase(book->tessilund_, kGroups,
                             {{kGroupNumber, 0}, {kGroupName, CEDB_SORT_CASEINSENSITIVE}});
    if (ready) {
        book->contactsForWriting_ = book->openDatabase(book->phone_, kContacts, 0);
        book->simForWriting_ = book->openDatabase(book->phone_, kSim, 0);
        book->groupsForWriting_ = book->openDatabase(book->tessilund_, kGroups, 0);
        ready = book->contactsForWriting_ != INVALID_HANDLE_VALUE &&
                book->simForWriting_ != INVALID_HANDLE_VALUE &&
                book->groupsForWriting_ != INVALID_HANDLE_VALUE;
    }
    if (!ready) {
        *error = "cannot create the phone book's databases (error " +
                 std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    return book;
}

// Database handles are closed before the volumes that hold them are unmounted. A book that open()
// gave up halfway ends here too, hence the checks.
PhoneBook::~PhoneBook() {
    for (HANDLE db : {contactsForWriting_, simForWriting_, groupsForWriting_}) {
        if (db != INVALID_HANDLE_VALUE) {
            CloseHandle(db);
        }
    }
    if (phoneMounted_) {
        CeUnmountDBVol(&phone_);
    }
    if (tessilundMounted_) {
        CeUnmountDBVol(&tessilund_);
    }
}

// An existing database is accepted by its name alone; its sort orders are not compared, so a
// change to `orders` reaches only databases created afterwards.
bool PhoneBook::ensureDatabase(CEGUID& volume, const char16_t* name,
                               std::vector<SORTORDERSPEC> orders) {
    CEOID oid = 0;
    HANDLE db = CeOpenDatabaseEx(&volume, &oid, const_cast<LPWSTR>(name), 0, 0, nullptr);
    if (db != INVALID_HANDLE_VALUE) {
        CloseHandle(db);
        return true;
    }
    CEDBASEINFO info{};
    info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDSORTSPEC;
    std::u16string n(name);
    std::copy(n.begin(), n.end(), info.szDbaseName);
    info.wNumSortOrder = static_cast<WORD>(orders.size());
    std::copy(orders.begin(), orders.end(), info.rgSortSpecs);
    return CeCreateDatabaseEx(&volume, &info) != 0;
}

HANDLE PhoneBook::openDatabase(CEGUID& volume, const char16_t* name, CEPROPID sort) {
    CEOID oid = 0;
    return CeOpenDatabaseEx(&volume, &oid, const_cast<LPWSTR>(name), sort, CEDB_AUTOINCREMENT,
                            nullptr);
}

// Properties a record lacks are not delivered and their fields stay empty, which matches
// addContact leaving empty ones out.
std::vector<Contact> PhoneBook::contacts() {
    return readAll<Contact>(openDatabase(phone_, kContacts, kContactName),
                            [](Contact& c, CEOID oid, const CEPROPVAL& v) {
                                c.oid = oid;
                                if (v.propid == kContactName) {
                                    c.name = v.val.lpwstr;
                                } else if (v.propid == kContactMobile) {
                                    c.mobile = v.val.lpwstr;
                                } else if (v.propid == kContactGroups) {
                                    c.groups = parseGroupText(v.val.lpwstr);
                                } else if (v.propid == kContactFamilyName) {
                                    c.familyName = v.val.lpwstr;
                                } else if (v.propid == kContactGivenName) {
                                    c.givenName = v.val.lpwstr;
                                }
                            });
}

std::vector<Group> PhoneBook::groups() {
    return readAll<Group>(openDatabase(tessilund_, kGroups, kGroupName),
                          [](Group& g, CEOID, const CEPROPVAL& v) {
                              if (v.propid == kGroupNumber) {
                                  g.number = v.val.uiVal;
                              } else if (v.propid == kGroupName) {
                                  g.name = v.val.lpwstr;
                              }
                          });
}

std::vector<SimEntry> PhoneBook::simEntries() {
    return readAll<SimEntry>(openDatabase(phone_, kSim, kSimName),
                             [](SimEntry& e, CEOID, const CEPROPVAL& v) {
                                 if (v.propid == kSimName) {
                                     e.name = v.val.lpwstr;
                                 } else if (v.propid == kSimNumber) {
                                     e.number = v.val.lpwstr;
                                 }
                             });
}

// Identifier 0 makes the write create a new record, so contact.oid plays no part here.
CEOID PhoneBook::addContact(const Contact& contact) {
    std::u16string groups = groupText(contact.groups);
    std::vector<CEPROPVAL> values = {textValue(kContactName, contact.name)};
    if (!contact.mobile.empty()) {
        values.push_back(textValue(kContactMobile, contact.mobile));
    }
    if (!contact.familyName.empty()) {
        values.push_back(textValue(kContactFamilyName, contact.familyName));
    }
    if (!contact.givenName.empty()) {
        values.push_back(textValue(kContactGivenName, contact.givenName));
    }
    if (!groups.empty()) {
        values.push_back(textValue(kContactGroups, groups));
    }
    return CeWriteRecordProps(contactsForWriting_, 0, static_cast<WORD>(values.size()),
                              values.data());
}

bool PhoneBook::setContactGroups(CEOID contact, const std::vector<int>& groups) {
    std::u16string text = groupText(groups);
    CEPROPVAL value = textValue(kContactGroups, text);
    // An empty list deletes the property instead of storing an empty text, the same state
    // addContact leaves for a contact without groups.
    if (text.empty()) {
        value.wFlags = CEDB_PROPDELETE;
    }
    return CeWriteRecordProps(contactsForWriting_, contact, 1, &value) != 0;
}

bool PhoneBook::addSimEntry(const SimEntry& entry) {
    CEPROPVAL values[3] = {wordValue(kSimPresent, 1), textValue(kSimName, entry.name),
                           textValue(kSimNumber, entry.number)};
    return CeWriteRecordProps(simForWriting_, 0, 3, values) != 0;
}

// The caller picks a number that is still free, as GroupIndex does; this always writes a new
// record and looks for no earlier one.
bool PhoneBook::addGroup(const Group& group) {
    CEPROPVAL values[2] = {wordValue(kGroupNumber, group.number),
                           textValue(kGroupName, group.name)};
    return CeWriteRecordProps(groupsForWriting_, 0, 2, values) != 0;
}

bool PhoneBook::begin() {
    auto phone = platform::cedb::volumeOf(&phone_);
    auto groups = platform::cedb::volumeOf(&tessilund_);
    if (!phone || !groups || !phone->begin()) {
        return false;
    }
    // The first transaction is undone when the second cannot start, so that a false return leaves
    // neither of them open.
    if (!groups->begin()) {
        phone->rollback();
        return false;
    }
    return true;
}

// The groups are committed first: should the contacts then fail, new groups without
// members are all that stays behind, never contacts naming groups that do not exist.
bool PhoneBook::commit() {
    auto phone = platform::cedb::volumeOf(&phone_);
    auto groups = platform::cedb::volumeOf(&tessilund_);
    if (!groups->commit()) {
        groups->rollback();
        phone->rollback();
        return false;
    }
    // The groups are final by now, so only the contacts can still be undone.
    if (!phone->commit()) {
        phone->rollback();
        return false;
    }
    return true;
}

// Belongs between a begin() that returned true and commit(). A failed commit() has already rolled
// back what it could, so its caller does not call this.
void PhoneBook::rollback() {
    platform::cedb::volumeOf(&phone_)->rollback();
    platform::cedb::volumeOf(&tessilund_)->rollback();
}

}  // namespace phonebook
