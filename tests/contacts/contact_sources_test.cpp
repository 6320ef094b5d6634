// The picker's contact sources on real volumes filled through the phone book code: which
// records become candidates, in which order and with which names and numbers, and which
// contacts a chosen group stands for.
#include "contacts/contact_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "phone_book_fill.h"
#include "platform/kernel.h"
#include "testing/device_fixture.h"

namespace {

using phone_book_fill::Person;
using phonebook::kContactGroups;
using phonebook::kContactMobile;
using phonebook::kContactName;

// Fills the contacts, SIM entries and groups of a test device, then checks what loadCandidates and
// membersOfGroups make of them. Individual mode yields contacts followed by SIM entries, Group
// mode yields groups, and membersOfGroups turns chosen group numbers into recipients through the
// group text stored with a contact. The token rule for that text is also checked by itself through
// isGroupMember. Results are flattened by rows and shown, so that one comparison covers content,
// order and count together.
constexpr CandidateKind kContact = CandidateKind::Contact;
constexpr CandidateKind kSim = CandidateKind::SimEntry;
constexpr CandidateKind kGroup = CandidateKind::Group;

// The candidate fields these tests compare. The defaulted equality lets whole vectors be compared;
// groupNumber is 0 for contacts and SIM entries.
struct Row {
    std::u16string name, number;
    CandidateKind kind;
    int groupNumber;
    bool operator==(const Row&) const = default;
};

// gtest finds this operator when a comparison fails and prints the rows with it; it has no part in
// the comparison itself.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << std::string(r.name.begin(), r.name.end()) << "/"
               << std::string(r.number.begin(), r.number.end()) << " kind "
               << static_cast<int>(r.kind) << " group " << r.groupNumber;
}

std::vector<Row> rows(const std::vector<Candidate>& candidates) {
    std::vector<Row> out;
    for (const Candidate& c : candidates) {
        out.push_back({c.name, c.number, c.kind, c.groupNumber});
    }
    return out;
}

// Joins name and number with a space, as in "Ann 0101", and keeps order and repeats, which the
// group tests depend on.
std::vector<std::u16string> shown(const std::vector<Recipient>& recipients) {
    std::vector<std::u16string> out;
    for (const Recipient& r : recipients) {
        out.push_back(r.name + u" " + r.number);
    }
    return out;
}

// Adds nothing to the device fixture; it gives these tests their own suite name and
// GroupExpansionTest a base.
class ContactSourcesTest : public platform::testing::DeviceTest {};

TEST_F(ContactSourcesTest, ContactsWithAMobileThenSimEntriesEachInNameOrder) {
    const std::u16string sixty(60, u'x');
    phone_book_fill::contacts({{u"mira", u"+4917012345", {}},
                               {u"Anton", u"0301234", {1}},
                               {u"Zed", u"", {}},  // no mobile number
                               {sixty, u"0402", {}}});
    // The lower-case "sim Abel" must come before "Sim Zora", which holds only if case is ignored:
    // by code unit, "S" sorts before "s".
    phone_book_fill::sim({{u"Sim Zora", u"+441234"}, {u"sim Abel", u"0800"}});
    // A SIM record without its "present" property is no entry.
    phone_book_fill::record(phone_book_fill::kPhoneVolume, u"\\SimEntries",
                            {phone_book_fill::text(phonebook::kSimName, u"Half"),
                             phone_book_fill::text(phonebook::kSimNumber, u"0900")});

    // SIM entries follow the last contact and are not merged in by name: the row of x stays ahead
    // of "sim Abel". Zed drops out for want of a number, the 60-unit name is cut to 50, and
    // Anton's membership of group 1 does not show in his groupNumber.
    EXPECT_EQ(rows(loadCandidates(PickMode::Individual)),
              (std::vector<Row>{{u"Anton", u"0301234", kContact, 0},
                                {u"mira", u"+4917012345", kContact, 0},
                                {std::u16string(50, u'x'), u"0402", kContact, 0},
                                {u"sim Abel", u"0800", kSim, 0},
                                {u"Sim Zora", u"+441234", kSim, 0}}));
}

TEST_F(ContactSourcesTest, GroupsInNameOrderWithTheirNumber) {
    phone_book_fill::groups({{4, u"Family"}, {7, u"100% Club"}});
    phone_book_fill::record(phone_book_fill::kGroupVolume, u"ContactGroup",
                            {phone_book_fill::word(phonebook::kGroupNumber, 9)});
    // A group name stored as a number is no name, and a group number stored as text no
    // number: the first record keeps the blank, the second is no group.
    phone_book_fill::record(phone_book_fill::kGroupVolume, u"ContactGroup",
                            {phone_book_fill::word(phonebook::kGroupNumber, 11),
                             phone_book_fill::word(PROPID_OF(1, CEVT_UI2), 5)});
    phone_book_fill::record(phone_book_fill::kGroupVolume, u"ContactGroup",
                            {phone_book_fill::text(PROPID_OF(0, CEVT_LPWSTR), u"12"),
                             phone_book_fill::text(phonebook::kGroupName, u"Text number")});
    // A contact in group 4, which must not turn up among the candidates in Group mode.
    phone_book_fill::contacts({{u"Anton", u"0301234", {4}}});

    std::vector<Row> all = rows(loadCandidates(PickMode::Group));
    // Five group records were written and the one with a text number is left out, leaving 7, 4, 9
    // and 11. ASSERT, because the lines below index the rows.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], (Row{u"100% Club", u"", kGroup, 7}));
    EXPECT_EQ(all[1], (Row{u"Family", u"", kGroup, 4}));
    // Groups without a name (as a string) sort after every name, in the database's order.
    EXPECT_EQ(all[2].name, u" ");
    EXPECT_EQ(all[3].name, u" ");
    // The sum, 20, shows that both nameless groups are there without fixing which comes first.
    EXPECT_EQ(all[2].groupNumber + all[3].groupNumber, 9 + 11);
}

TEST_F(ContactSourcesTest, NumbersAreNeverCutNamesMayBe) {
    // 19 units, the plus sign included, is the longest number accepted here; one digit more and
    // the whole record is left out, since a shortened number would be a different number.
    const std::u16string nineteen = u"+491701234567890123";
    phone_book_fill::contacts({{u"Long", nineteen + u"4", {}}, {u"Fits", nineteen, {}}});
    // The 70-unit SIM name is cut to 55, more room than the 50 a contact's name gets.
    phone_book_fill::sim({{std::u16string(70, u's'), u"0800"}, {u"Sim long", nineteen + u"5"}});
    EXPECT_EQ(rows(loadCandidates(PickMode::Individual)),
              (std::vector<Row>{{u"Fits", nineteen, kContact, 0},
                                {std::u16string(55, u's'), u"0800", kSim, 0}}));
}

// A name cut to its room ends on a whole character: a face (two units) that does not fit
// goes whole, and no half of it is left at the end.
TEST_F(ContactSourcesTest, NamesAreCutOnAWholeCharacter) {
    // Stored as a surrogate pair, so a cut between its two units would leave half a character.
    const std::u16string face = u"\U0001F600";
    // With 50 units for a contact's name, 49 + 2 is one too many and the face goes, leaving 49,
    // while 48 + 2 fits exactly. The third name is cut inside its run of m here; its face matters
    // for the member list below, where 98 + 2 exceeds 99.
    phone_book_fill::contacts({{std::u16string(49, u'c') + face, u"0101", {1}},
                               {std::u16string(48, u'd') + face, u"0202", {}},
                               {std::u16string(98, u'm') + face, u"0303", {1}}});
    // 54 + 2 is one more than the 55 units of a SIM name, so 54 remain.
    phone_book_fill::sim({{std::u16string(54, u's') + face, u"0800"}});
    phone_book_fill::groups({{1, std::u16string(54, u'g') + face}});
    EXPECT_EQ(rows(loadCandidates(PickMode::Individual)),
              (std::vector<Row>{{std::u16string(49, u'c'), u"0101", kContact, 0},
                                {std::u16string(48, u'd') + face, u"0202", kContact, 0},
                                {std::u16string(50, u'm'), u"0303", kContact, 0},
                                {std::u16string(54, u's'), u"0800", kSim, 0}}));

    std::vector<Candidate> groups = loadCandidates(PickMode::Group);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, std::u16string(54, u'g'));
    // A member's name keeps 99 units.
    EXPECT_EQ(shown(membersOfGroups({1})),
              (std::vector<std::u16string>{std::u16string(49, u'c') + face + u" 0101",
                                           std::u16string(98, u'm') + u" 0303"}));
}

TEST_F(ContactSourcesTest, NoSourcesGiveNoCandidates) {
    // Nothing was filled, so neither mode finds any data; the load must come back empty and not
    // fail.
    for (PickMode mode : {PickMode::Individual, PickMode::Group}) {
        EXPECT_TRUE(loadCandidates(mode).empty());
    }
    EXPECT_TRUE(membersOfGroups({1}).empty());
}

// A volume that holds only one of its two databases still gives that one's candidates.
TEST_F(ContactSourcesTest, AMissingDatabaseLeavesOnlyItsOwnCandidatesOut) {
    for (const char16_t* present : {u"Contacts Database", u"\\SimEntries"}) {
        // Each turn needs a fresh device: with the first turn's database still there, the second
        // would find Anton as well as the SIM entry.
        std::filesystem::remove_all(deviceRoot() + "/ipsm");
        CEGUID volume{};
        // Built by hand because phone_book_fill::record opens the phone book first, and that makes
        // the databases, so neither would be missing.
        ASSERT_TRUE(
            CeMountDBVol(&volume, const_cast<LPWSTR>(phone_book_fill::kPhoneVolume), OPEN_ALWAYS));
        CEDBASEINFO info{};
        info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDSORTSPEC;
        std::u16string name = present;
        std::copy(name.begin(), name.end(), info.szDbaseName);
        const bool contacts = name == u"Contacts Database";
        info.wNumSortOrder = 1;
        info.rgSortSpecs[0] =
            SORTORDERSPEC{contacts ? kContactName : phonebook::kSimName, CEDB_SORT_CASEINSENSITIVE};
        ASSERT_NE(CeCreateDatabaseEx(&volume, &info), 0u);
        CEOID oid = 0;
        // Sort property 0: the handle is only written through, so no order is needed.
        HANDLE db = CeOpenDatabaseEx(&volume, &oid, name.data(), 0, 0, nullptr);
        // The values point into these strings until the record is written.
        const std::u16string anton = u"Anton", mobile = u"0301", sim = u"Sim", number = u"0800";
        std::vector<CEPROPVAL> values =
            contacts ? std::vector<CEPROPVAL>{phone_book_fill::text(kContactName, anton),
                                              phone_book_fill::text(kContactMobile, mobile)}
                     : std::vector<CEPROPVAL>{phone_book_fill::word(phonebook::kSimPresent, 1),
                                              phone_book_fill::text(phonebook::kSimName, sim),
                                              phone_book_fill::text(phonebook::kSimNumber, number)};
        EXPECT_NE(CeWriteRecordProps(db, 0, static_cast<WORD>(values.size()), values.data()), 0u);
        CloseHandle(db);
        CeUnmountDBVol(&volume);

        const std::vector<Row> expected = contacts
                                              ? std::vector<Row>{{u"Anton", u"0301", kContact, 0}}
                                              : std::vector<Row>{{u"Sim", u"0800", kSim, 0}};
        EXPECT_EQ(rows(loadCandidates(PickMode::Individual)), expected);
    }
}

TEST_F(ContactSourcesTest, LoadingAgainReadsTheSameAndLeavesNoVolumeMounted) {
    phone_book_fill::contacts({{u"Anton", u"0301234", {1}}});
    phone_book_fill::groups({{1, u"One"}});
    EXPECT_EQ(loadCandidates(PickMode::Individual).size(), 1u);
    // The second load must match the first, so the first may leave nothing behind that hinders
    // another mount or open.
    EXPECT_EQ(loadCandidates(PickMode::Individual).size(), 1u);
    EXPECT_EQ(membersOfGroups({1}).size(), 1u);
    // A volume still mounted would answer a new mount with the same identifier again.
    for (const char16_t* volume : {phone_book_fill::kPhoneVolume, phone_book_fill::kGroupVolume}) {
        // Picks the mode that reads the volume under test: Group for the group volume, Individual
        // for the phone volume. The two mounts below then show whether that load released it.
        loadCandidates(volume == phone_book_fill::kGroupVolume ? PickMode::Group
                                                               : PickMode::Individual);
        CEGUID first{}, second{};
        ASSERT_TRUE(CeMountDBVol(&first, const_cast<LPWSTR>(volume), OPEN_ALWAYS));
        CeUnmountDBVol(&first);
        ASSERT_TRUE(CeMountDBVol(&second, const_cast<LPWSTR>(volume), OPEN_ALWAYS));
        CeUnmountDBVol(&second);
        // Each fresh mount gets a new identifier, so two different ones mean that no earlier mount
        // was still holding the volume.
        EXPECT_NE(first.Data1, second.Data1);
    }
}

// A phone book with four groups and contacts that cover the membership cases: in two groups, in
// one, without a mobile number, with a badly formed group text, and with a very long one.
class GroupExpansionTest : public ContactSourcesTest {
  protected:
    void SetUp() override {
        // The base goes first, so that the device is set up before anything is written to it.
        ContactSourcesTest::SetUp();
        phone_book_fill::groups({{1, u"One"}, {2, u"Two"}, {3, u"Three"}, {4, u"Four"}});
        phone_book_fill::contacts({{u"Ann", u"0101", {1, 2}},
                                   {u"Bob", u"0202", {2}},
                                   {u"Cy", u"", {1}},  // no mobile number
                                   {u"Eve", u"0505", {3}}});
        // Group texts as another program may have typed them.
        phone_book_fill::record(phone_book_fill::kPhoneVolume, u"Contacts Database",
                                {phone_book_fill::text(kContactName, u"Dee"),
                                 phone_book_fill::text(kContactMobile, u"0404"),
                                 phone_book_fill::text(kContactGroups, u"1|2")});
        // Group 4 named after 240 characters of other groups.
        std::u16string many = u"|";
        // Groups 100 to 159 at four units each, such as "123|", make the 240 units. Some contain
        // the digit 4, as 104 and 140 do, but none is the token 4.
        for (int g = 100; g < 160; ++g) {
            // Digits are put together by hand because the standard library has no to_string for
            // char16_t strings; 123 gives 1, 2 and 3.
            many += std::u16string(1, u'0' + g / 100) + std::u16string(1, u'0' + g / 10 % 10) +
                    std::u16string(1, u'0' + g % 10) + u"|";
        }
        phone_book_fill::record(phone_book_fill::kPhoneVolume, u"Contacts Database",
                                {phone_book_fill::text(kContactName, u"Gus"),
                                 phone_book_fill::text(kContactMobile, u"0707"),
                                 phone_book_fill::text(kContactGroups, many + u"4|")});
    }
};

// Ann's two entries stand next to each other, ahead of Bob: the list goes contact by contact and
// repeats each one for every chosen group that matches, instead of going group by group.
TEST_F(GroupExpansionTest, EachContactOncePerGroupItBelongsTo) {
    // Contacts in name order; Ann is in both groups, Cy has no mobile number and Dee's text
    // names no group.
    EXPECT_EQ(shown(membersOfGroups({1, 2})),
              (std::vector<std::u16string>{u"Ann 0101", u"Ann 0101", u"Bob 0202"}));
    EXPECT_EQ(shown(membersOfGroups({2})), (std::vector<std::u16string>{u"Ann 0101", u"Bob 0202"}));
    EXPECT_EQ(shown(membersOfGroups({3})), std::vector<std::u16string>{u"Eve 0505"});
    // A group given twice counts twice.
    EXPECT_EQ(shown(membersOfGroups({3, 3})),
              (std::vector<std::u16string>{u"Eve 0505", u"Eve 0505"}));
    // With no group chosen there are no recipients, whatever the contacts hold.
    EXPECT_TRUE(membersOfGroups({}).empty());
}

TEST_F(GroupExpansionTest, AGroupNamedFarIntoALongGroupText) {
    // The token 4 starts after 241 units, the opening bar and the 240 that follow, so the text
    // must be read to its end and not cut to a shorter buffer. Gus alone is expected, as no other
    // contact names group 4.
    EXPECT_EQ(shown(membersOfGroups({4})), std::vector<std::u16string>{u"Gus 0707"});
}

// One group text, the number looked for, and whether the text names it.
struct MemberCase {
    const char16_t* text;
    int group;
    bool member;
};

// A number counts only with a bar on both sides: in "3|12|" the 3 has none before it and is
// ignored, while 12 counts. The token must also be written plainly, so "03" and " 3" are not 3,
// though "-3" is -3. An empty token is not 0: "||" does not name group 0, but "|0|" does. The
// limit of nine digits is stricter than an int needs, as 1234567890 would still fit.
TEST(IsGroupMember, TheBarTokenRule) {
    const MemberCase cases[] = {
        {u"|3|12|", 3, true},
        {u"|3|12|", 12, true},
        {u"|3|12|", 1, false},
        {u"|3|12|", 2, false},
        {u"3|12|", 3, false},
        {u"3|12|", 12, true},
        {u"|3|12", 12, false},
        {u"|3|12", 3, true},
        {u"|03|", 3, false},
        {u"", 0, false},
        {u"|", 0, false},
        {u"||", 0, false},
        {u"|0|", 0, true},
        {u"|1|2|", 2, true},
        {u"1|2", 1, false},
        {u"1|2", 2, false},
        {u"|123456789|", 123456789, true},
        {u"|1234567890|", 1234567890, false},  // more than nine digits: nothing
        {u"|12345678901|3|", 3, true},         // a long token does not hide the next one
        {u"| 3|", 3, false},
        {u"|3 |", 3, false},
        {u"|-3|", -3, true},
    };
    for (const MemberCase& c : cases) {
        // The streamed text and number identify the failing row, since all cases share this one
        // line.
        EXPECT_EQ(isGroupMember(c.text, c.group), c.member)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " "
            << c.group;
    }
    // A null text is accepted and names no group, so callers need no check of their own.
    EXPECT_FALSE(isGroupMember(nullptr, 3));
}

}  // namespace
