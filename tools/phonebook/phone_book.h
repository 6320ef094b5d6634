// The phone's contact data as the device keeps it: "Contacts Database" and "\SimEntries" in
// "\IPSM\mxip_initdb.vol", and the companion product's "ContactGroup" in "\IPSM\Hollimere.vol".
// The device tools fill and read them; the program only reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cedb.h"

namespace phonebook {

constexpr CEPROPID kContactName = PROPID_OF(0x4013, CEVT_LPWSTR);
constexpr CEPROPID kContactMobile = PROPID_OF(0x3A1C, CEVT_LPWSTR);
constexpr CEPROPID kContactGroups = PROPID_OF(5, CEVT_LPWSTR);
// The parts of a structured name, under the numbers of the MAPI surname and given name;
// the program reads only the name above, so they serve the export.
constexpr CEPROPID kContactFamilyName = PROPID_OF(0x3A11, CEVT_LPWSTR);
constexpr CEPROPID kContactGivenName = PROPID_OF(0x3A06, CEVT_LPWSTR);
constexpr CEPROPID kSimPresent = PROPID_OF(1, CEVT_UI2);
constexpr CEPROPID kSimName = PROPID_OF(2, CEVT_LPWSTR);
constexpr CEPROPID kSimNumber = PROPID_OF(3, CEVT_LPWSTR);
constexpr CEPROPID kGroupNumber = PROPID_OF(0, CEVT_UI2);
constexpr CEPROPID kGroupName = PROPID_OF(1, CEVT_LPWSTR);

struct Contact {
    CEOID oid = 0;
    std::u16string name;
    std::u16string mobile;
    std::vector<int> groups;  // group numbers
    std::u16string familyName{};
    std::u16string givenName{};
};

struct Group {
    int number = 0;
    std::u16string name;
};

struct SimEntry {
    std::u16string name;
    std::u16string number;
};

// "|3|12|" for the groups 3 and 12; "" for none.
std::u16string groupText(const std::vector<int>& groups);
std::vector<int> parseGroupText(std::u16string_view text);

class PhoneBook {
  public:
    // Mounts both volumes and creates any missing database with its layout; nothing, with
    // the reason in `error`, when a volume cannot be used.
    static std::unique_ptr<PhoneBook> open(std::string* error);
    ~PhoneBook();

    std::vector<Contact> contacts();  // in name order, as the program reads them
    std::vector<Group> groups();      // in name order
    std::vector<SimEntry> simEntries();

    // The new contact's identifier, 0 on failure.
    CEOID addContact(const Contact& contact);
    bool setContactGroups(CEOID contact, const std::vector<int>& groups);
    bool addSimEntry(const SimEntry& entry);
    bool addGroup(const Group& group);

    // Every write between begin and commit lands together or not at all.
    bool begin();
    bool commit();
    void rollback();

  private:
    PhoneBook() = default;
    HANDLE openDatabase(CEGUID& volume, const char16_t* name, CEPROPID sort);
    bool ensureDatabase(CEGUID& volume, const char16_t* name, std::vector<SORTORDERSPEC> orders);

    CEGUID phone_{};
    CEGUID tessilund_{};
    bool phoneMounted_ = false;
    bool tessilundMounted_ = false;
    // Kept open for writing, so that a long import does not reopen a database per record.
    HANDLE contactsForWriting_ = INVALID_HANDLE_VALUE;
    HANDLE simForWriting_ = INVALID_HANDLE_VALUE;
    HANDLE groupsForWriting_ = INVALID_HANDLE_VALUE;
};

}  // namespace phonebook
