// ContactDatabase over real volumes in a temporary device root.
#include "contacts/contact_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "testing/device_fixture.h"

namespace {

// Writes a small contacts database through the raw Ce* calls and reads it back through
// ContactDatabase. The reader is driven in a fixed order: mount, set the name, open sorted, read
// and release while the current oid is not 0, then close and unmount. The loop runs on the oid and
// not on the record, because the read past the last record returns null and only then sets the oid
// to 0. The fixture helpers hold the filling and one full pass; tests that look at a single step
// spell the calls out.
constexpr CEPROPID kName = PROPID_OF(0x4013, CEVT_LPWSTR);
constexpr CEPROPID kMobile = PROPID_OF(0x3A1C, CEVT_LPWSTR);
constexpr char16_t kVolume[] = u"\\IPSM\\mxip_initdb.vol";

class ContactDatabaseTest : public platform::testing::DeviceTest {
  protected:
    // Fills "Contacts Database", sorted on the name case-insensitively.
    void makeContacts(const std::vector<std::pair<std::u16string, std::u16string>>& people) {
        CEGUID volume{};
        // ASSERT_* returns from the enclosing function, so this helper must be void. A failure
        // ends makeContacts but not the test that called it.
        ASSERT_TRUE(CeMountDBVol(&volume, const_cast<LPWSTR>(kVolume), OPEN_ALWAYS));
        CEDBASEINFO info{};
        info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDSORTSPEC;
        std::u16string name = u"Contacts Database";
        // Copies 17 characters without a terminator; the zeroed info supplies it.
        std::copy(name.begin(), name.end(), info.szDbaseName);
        info.wNumSortOrder = 1;
        // The name is the one sort order the database defines, so an open sorted on another
        // property fails.
        info.rgSortSpecs[0] = SORTORDERSPEC{kName, CEDB_SORT_CASEINSENSITIVE};
        ASSERT_NE(CeCreateDatabaseEx(&volume, &info), 0u);
        CEOID oid = 0;
        HANDLE db = CeOpenDatabaseEx(&volume, &oid, name.data(), kName, 0, nullptr);
        for (const auto& [person, mobile] : people) {
            // The values point into the strings of `people`, which outlive the write.
            CEPROPVAL values[2] = {};
            values[0].propid = kName;
            values[0].val.lpwstr = const_cast<LPWSTR>(person.c_str());
            values[1].propid = kMobile;
            values[1].val.lpwstr = const_cast<LPWSTR>(mobile.c_str());
            ASSERT_NE(CeWriteRecordProps(db, 0, 2, values), 0u);
        }
        CloseHandle(db);
        CeUnmountDBVol(&volume);
    }

    // One whole enumeration in the calling order the program uses.
    std::vector<std::u16string> namesIn(const char16_t* database, CEPROPID sort) {
        ContactDatabase contacts;
        contacts.mountVolume(kVolume);
        contacts.setName(database);
        contacts.openSorted(sort);
        std::vector<std::u16string> names;
        while (contacts.currentOid() != 0) {
            CEPROPVAL* record = contacts.readNext();
            // The last pass gets a null record, so the pointer is tested before the count is used.
            for (WORD i = 0; record && i < contacts.propertyCount(); ++i) {
                // Compares the property number alone, the upper half of the id; 0x4013 is the one
                // in kName.
                if (NumberFromPropID(record[i].propid) == 0x4013) {
                    names.emplace_back(record[i].val.lpwstr);
                }
            }
            // Released on each pass, the null one included. The name was copied above, so nothing
            // still points into the record.
            contacts.releaseRecord();
        }
        contacts.close();
        contacts.unmount();
        return names;
    }
};

TEST_F(ContactDatabaseTest, ReadsEveryRecordInTheSortOrder) {
    makeContacts({{u"mira", u"+4917012345"}, {u"Anton", u"0301234"}, {u"Ülrike", u"0401"}});
    // The records were written with mira first, so this order comes from the sort and not from the
    // writing.
    EXPECT_EQ(namesIn(u"Contacts Database", kName),
              (std::vector<std::u16string>{u"Anton", u"mira", u"Ülrike"}));
}

// Every record goes into the same buffer: one longer than any before it grows the buffer,
// and the shorter ones after it are read whole from the larger buffer.
TEST_F(ContactDatabaseTest, ARecordLongerThanThoseBeforeItIsReadWholeAndSoAreTheShorterAfterIt) {
    const std::u16string longName = u"Bea " + std::u16string(300, u'x');
    // By name the order is Al, the 304-unit Bea, Cem: a short record, the one that needs more
    // room, then a short one again.
    makeContacts({{u"Cem", u"+4930"}, {longName, u"+49301234567890"}, {u"Al", u"0"}});
    ContactDatabase contacts;
    contacts.mountVolume(kVolume);
    contacts.setName(u"Contacts Database");
    contacts.openSorted(kName);
    std::vector<std::pair<std::u16string, std::u16string>> read;
    while (contacts.currentOid() != 0) {
        CEPROPVAL* record = contacts.readNext();
        if (record) {
            // ASSERT, since the next line indexes both properties, in the order they were written.
            ASSERT_EQ(contacts.propertyCount(), 2);
            read.emplace_back(record[0].val.lpwstr, record[1].val.lpwstr);
        }
        contacts.releaseRecord();
    }
    contacts.close();
    contacts.unmount();
    EXPECT_EQ(read, (std::vector<std::pair<std::u16string, std::u16string>>{
                        {u"Al", u"0"}, {longName, u"+49301234567890"}, {u"Cem", u"+4930"}}));
}

TEST_F(ContactDatabaseTest, AnEmptyDatabaseEndsAtTheFirstRead) {
    makeContacts({});
    ContactDatabase contacts;
    contacts.mountVolume(kVolume);
    contacts.setName(u"Contacts Database");
    contacts.openSorted(kName);
    // A nonzero oid after opening says that the database is open, not that it holds a record; the
    // first read finds that out and clears it.
    EXPECT_NE(contacts.currentOid(), 0u);
    EXPECT_EQ(contacts.readNext(), nullptr);
    EXPECT_EQ(contacts.currentOid(), 0u);
    EXPECT_EQ(contacts.propertyCount(), 0);
    contacts.releaseRecord();
    contacts.close();
    contacts.unmount();
}

TEST_F(ContactDatabaseTest, ASortPropertyTheDatabaseDoesNotDefineOpensNothing) {
    makeContacts({{u"Anton", u"0301234"}});
    ContactDatabase contacts;
    contacts.mountVolume(kVolume);
    contacts.setName(u"Contacts Database");
    contacts.openSorted(kMobile);
    EXPECT_EQ(contacts.currentOid(), 0u);
    contacts.close();  // on INVALID_HANDLE_VALUE: fails without effect
    contacts.unmount();
}

TEST_F(ContactDatabaseTest, AMissingVolumeIsCreatedEmptyAndTheOpenFails) {
    ContactDatabase groups;
    groups.mountVolume(u"\\IPSM\\Hollimere.vol");
    groups.setName(u"ContactGroup");
    groups.openSorted(PROPID_OF(1, CEVT_LPWSTR));
    EXPECT_EQ(groups.currentOid(), 0u);
    groups.close();
    groups.unmount();
    // Mounting made the volume file but no database in it, hence the failed open. The device path
    // appears in lower case under the root.
    EXPECT_TRUE(std::filesystem::exists(deviceRoot() + "/ipsm/hollimere.vol"));
}

TEST_F(ContactDatabaseTest, ReleasingTwiceIsSafeAndClearsTheRecord) {
    makeContacts({{u"Anton", u"0301234"}});
    ContactDatabase contacts;
    contacts.mountVolume(kVolume);
    contacts.setName(u"Contacts Database");
    contacts.openSorted(kName);
    CEPROPVAL* record = contacts.readNext();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(contacts.propertyCount(), 2);
    EXPECT_EQ(std::u16string(record[1].val.lpwstr), u"0301234");
    contacts.releaseRecord();
    contacts.releaseRecord();
    // Two releases do not move the position: the next read goes on after Anton and finds the end.
    EXPECT_EQ(contacts.readNext(), nullptr);  // the one record was read
    contacts.releaseRecord();
    contacts.close();
    contacts.unmount();
}

TEST_F(ContactDatabaseTest, NamesLongerThanTheLimitAreNotUsed) {
    makeContacts({{u"Anton", u"0301234"}});
    // 32 characters: its first 31 must not open a database of that shorter name.
    EXPECT_TRUE(namesIn(u"Contacts Database with a tail!!!", kName).empty());
    // The right name still finds the record, so the empty result above is due to the name.
    EXPECT_EQ(namesIn(u"Contacts Database", kName).size(), 1u);
}

}  // namespace
