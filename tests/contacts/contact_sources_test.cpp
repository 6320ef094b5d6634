// The picker's contact sources on real volumes filled through the phone book code: which
// records become candidate rows, in which order and with which cells, and which contacts a
// chosen group stands for.
#include "contacts/contact_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../ui/ui_test.h"
#include "phone_book_fill.h"
#include "platform/kernel.h"
#include "ui/table_cells.h"

namespace {

using phone_book_fill::Person;
using phonebook::kContactGroups;
using phonebook::kContactMobile;
using phonebook::kContactName;

struct Row {
    std::u16string name, number, view;
    int tag;
    LPARAM param;
    UINT check;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << std::string(r.name.begin(), r.name.end()) << "/"
               << std::string(r.number.begin(), r.number.end()) << "/"
               << std::string(r.view.begin(), r.view.end()) << " tag " << r.tag << " param "
               << r.param << " check " << r.check;
}

// A host window with the picker's two lists and the editor's recipient list.
class ContactSourcesTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        host = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 20, 176, 180, nullptr,
                               nullptr, nullptr, nullptr);
        RECT area{0, 0, 176, 160};
        candidates.createList(host, area, u"", 0x40004005, 0, 52, nullptr);
        SendMessageW(candidates.window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x10000024);
        matches.createList(host, area, u"", 0x50005405, 0, 53, nullptr);
        SendMessageW(matches.window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x10000024);
        recipients.createList(host, area, u"", WS_CHILD | LVS_REPORT, 0, 51, nullptr);
        for (ListControl* list : {&candidates, &recipients}) {
            for (int column = 0; column < 5; ++column) {
                LVCOLUMNW c{LVCF_WIDTH, 0, 176, nullptr, 0, column};
                SendMessageW(list->window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                             reinterpret_cast<LPARAM>(&c));
            }
        }
    }
    void TearDown() override {
        DestroyWindow(host);
        UiTest::TearDown();
    }

    std::vector<Row> rows() {
        std::vector<Row> out;
        for (int i = 0; i < candidates.rowCount(); ++i) {
            Row r;
            WCHAR text[80];
            readCell(candidates.window, i, 0, text, 79);
            r.name = text;
            readCell(candidates.window, i, 1, text, 79);
            r.number = text;
            readCell(candidates.window, i, 2, text, 79);
            r.view = text;
            LVITEMW item{};
            item.mask = LVIF_IMAGE | LVIF_PARAM;
            item.iItem = i;
            SendMessageW(candidates.window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            r.tag = item.iImage;
            r.param = item.lParam;
            r.check = checkStateOf(static_cast<UINT>(SendMessageW(
                candidates.window, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK)));
            out.push_back(r);
        }
        return out;
    }
    std::vector<std::u16string> recipientRows() {
        std::vector<std::u16string> out;
        for (int i = 0; i < recipients.rowCount(); ++i) {
            WCHAR name[120], number[40];
            readCell(recipients.window, i, 0, name, 119);
            readCell(recipients.window, i, 1, number, 39);
            out.push_back(std::u16string(name) + u" " + number);
        }
        return out;
    }
    UINT state(const ListControl& list, int row) {
        return static_cast<UINT>(SendMessageW(
            list.window, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED | LVIS_FOCUSED));
    }
    int rowNamed(const std::u16string& name) {
        for (int i = 0; i < candidates.rowCount(); ++i) {
            WCHAR text[80];
            readCell(candidates.window, i, 0, text, 79);
            if (name == text) {
                return i;
            }
        }
        ADD_FAILURE() << "no row " << std::string(name.begin(), name.end());
        return -1;
    }
    void check(const std::vector<std::u16string>& names) {
        for (const auto& name : names) {
            candidates.setCheck(rowNamed(name), true);
        }
    }

    HWND host = nullptr;
    ListControl candidates, matches, recipients;
};

TEST_F(ContactSourcesTest, ContactsWithAMobileThenSimEntriesEachInNameOrder) {
    const std::u16string sixty(60, u'x');
    phone_book_fill::contacts({{u"mira", u"+4917012345", {}},
                               {u"Anton", u"0301234", {1}},
                               {u"Zed", u"", {}},  // no mobile number
                               {sixty, u"0402", {}}});
    phone_book_fill::sim({{u"Sim Zora", u"+441234"}, {u"sim Abel", u"0800"}});
    // A SIM record without its "present" property is no entry.
    phone_book_fill::record(phone_book_fill::kPhoneVolume, u"\\SimEntries",
                            {phone_book_fill::text(phonebook::kSimName, u"Half"),
                             phone_book_fill::text(phonebook::kSimNumber, u"0900")});

    loadCandidates(PickMode::Individual, candidates, matches);

    EXPECT_EQ(rows(), (std::vector<Row>{{u"Anton", u"0301234", u"0", 0, 0, 1},
                                        {u"mira", u"+4917012345", u"1", 0, 0, 1},
                                        {std::u16string(50, u'x'), u"0402", u"2", 0, 0, 1},
                                        {u"sim Abel", u"0800", u"3", 1, 0, 1},
                                        {u"Sim Zora", u"+441234", u"4", 1, 0, 1}}));
    EXPECT_EQ(matches.rowCount(), 5);
    EXPECT_EQ(candidates.selectionMark(), 0);
    EXPECT_EQ(matches.selectionMark(), 0);
    EXPECT_EQ(state(candidates, 0), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(state(matches, 0), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(GetFocus(), matches.window);
    EXPECT_EQ(SetCursor(nullptr), nullptr);  // the wait cursor is gone again
}

TEST_F(ContactSourcesTest, GroupsInNameOrderWithTheirNumberAsParameter) {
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
    phone_book_fill::contacts({{u"Anton", u"0301234", {4}}});

    loadCandidates(PickMode::Group, candidates, matches);

    std::vector<Row> all = rows();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], (Row{u"100% Club", u"0", u"0", 0, 7, 1}));
    EXPECT_EQ(all[1], (Row{u"Family", u"0", u"1", 0, 4, 1}));
    // Groups without a name (as a string) sort after every name, in the database's order.
    EXPECT_EQ(all[2].name, u" ");
    EXPECT_EQ(all[3].name, u" ");
    EXPECT_EQ(all[2].param + all[3].param, 9 + 11);
    EXPECT_EQ(matches.rowCount(), 4);
}

TEST_F(ContactSourcesTest, NumbersAreNeverCutNamesMayBe) {
    const std::u16string nineteen = u"+491701234567890123";
    phone_book_fill::contacts({{u"Long", nineteen + u"4", {}}, {u"Fits", nineteen, {}}});
    phone_book_fill::sim({{std::u16string(70, u's'), u"0800"}, {u"Sim long", nineteen + u"5"}});
    loadCandidates(PickMode::Individual, candidates, matches);
    EXPECT_EQ(rows(), (std::vector<Row>{{u"Fits", nineteen, u"0", 0, 0, 1},
                                        {std::u16string(55, u's'), u"0800", u"1", 1, 0, 1}}));
}

// A name cut to its room ends on a whole character: a face (two units) that does not fit
// goes whole, and no half of it is left at the end.
TEST_F(ContactSourcesTest, NamesAreCutOnAWholeCharacter) {
    const std::u16string face = u"\U0001F600";
    phone_book_fill::contacts({{std::u16string(49, u'c') + face, u"0101", {1}},
                               {std::u16string(48, u'd') + face, u"0202", {}},
                               {std::u16string(98, u'm') + face, u"0303", {1}}});
    phone_book_fill::sim({{std::u16string(54, u's') + face, u"0800"}});
    phone_book_fill::groups({{1, std::u16string(54, u'g') + face}});
    loadCandidates(PickMode::Individual, candidates, matches);
    EXPECT_EQ(rows(), (std::vector<Row>{{std::u16string(49, u'c'), u"0101", u"0", 0, 0, 1},
                                        {std::u16string(48, u'd') + face, u"0202", u"1", 0, 0, 1},
                                        {std::u16string(50, u'm'), u"0303", u"2", 0, 0, 1},
                                        {std::u16string(54, u's'), u"0800", u"3", 1, 0, 1}}));

    loadCandidates(PickMode::Group, candidates, matches);
    ASSERT_EQ(candidates.rowCount(), 1);
    EXPECT_EQ(rows()[0].name, std::u16string(54, u'g'));
    candidates.setCheck(0, true);
    expandCheckedGroups(candidates, 0, recipients);
    // A member's name keeps 99 units.
    EXPECT_EQ(recipientRows(),
              (std::vector<std::u16string>{std::u16string(49, u'c') + face + u" 0101",
                                           std::u16string(98, u'm') + u" 0303"}));
}

TEST_F(ContactSourcesTest, NoSourcesLeaveBothListsEmptyAndNothingSelected) {
    for (PickMode mode : {PickMode::Individual, PickMode::Group}) {
        loadCandidates(mode, candidates, matches);
        EXPECT_EQ(candidates.rowCount(), 0);
        EXPECT_EQ(matches.rowCount(), 0);
        EXPECT_EQ(candidates.selectionMark(), -1);
        EXPECT_EQ(matches.selectionMark(), -1);
        EXPECT_NE(GetFocus(), matches.window);
    }
}

// A volume that holds only one of its two databases still gives that one's rows.
TEST_F(ContactSourcesTest, AMissingDatabaseLeavesOnlyItsOwnRowsOut) {
    for (const char16_t* present : {u"Contacts Database", u"\\SimEntries"}) {
        std::filesystem::remove_all(deviceRoot() + "/ipsm");
        CEGUID volume{};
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

        loadCandidates(PickMode::Individual, candidates, matches);
        const std::vector<Row> expected = contacts
                                              ? std::vector<Row>{{u"Anton", u"0301", u"0", 0, 0, 1}}
                                              : std::vector<Row>{{u"Sim", u"0800", u"0", 1, 0, 1}};
        EXPECT_EQ(rows(), expected);
    }
}

// What a list is sent while the sources fill it: whether its redrawing is on, and whether the
// wait cursor shows as each row goes in.
struct FillWatch {
    static inline std::vector<std::string> events;
    static inline WNDPROC listProcedure = nullptr;

    static HCURSOR currentCursor() {
        HCURSOR shown = SetCursor(nullptr);
        SetCursor(shown);
        return shown;
    }
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SETREDRAW) {
            events.push_back(wParam ? "redraw on" : "redraw off");
        } else if (message == LVM_INSERTITEMW) {
            bool wait = currentCursor() == LoadCursorW(nullptr, IDC_WAIT);
            events.push_back(wait ? "row, waiting" : "row");
        }
        return CallWindowProcW(listProcedure, window, message, wParam, lParam);
    }
    static void watch(HWND list) {
        listProcedure = reinterpret_cast<WNDPROC>(GetWindowLongW(list, GWL_WNDPROC));
        SetWindowLongW(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure));
        events.clear();
    }
};

TEST_F(ContactSourcesTest, RowsGoInBehindTheWaitCursorWithRedrawingOff) {
    phone_book_fill::contacts({{u"Anton", u"0301234", {1}}, {u"Bea", u"0402", {1}}});
    phone_book_fill::sim({{u"Sim Zora", u"+441234"}});
    phone_book_fill::groups({{1, u"One"}});
    const std::vector<std::string> filled{"redraw off", "row, waiting", "row, waiting",
                                          "row, waiting", "redraw on"};
    FillWatch::watch(candidates.window);
    loadCandidates(PickMode::Individual, candidates, matches);
    EXPECT_EQ(FillWatch::events, filled);
    EXPECT_EQ(FillWatch::currentCursor(), nullptr);

    loadCandidates(PickMode::Group, candidates, matches);
    ASSERT_EQ(candidates.rowCount(), 1);
    candidates.setCheck(0, true);
    FillWatch::watch(recipients.window);
    expandCheckedGroups(candidates, 0, recipients);
    EXPECT_EQ(FillWatch::events, (std::vector<std::string>{"row, waiting", "row, waiting"}));
    EXPECT_EQ(FillWatch::currentCursor(), nullptr);
}

TEST_F(ContactSourcesTest, LoadingAgainReplacesTheRowsAndLeavesNoVolumeMounted) {
    phone_book_fill::contacts({{u"Anton", u"0301234", {}}});
    loadCandidates(PickMode::Individual, candidates, matches);
    loadCandidates(PickMode::Individual, candidates, matches);
    EXPECT_EQ(candidates.rowCount(), 1);
    // A volume still mounted would answer a new mount with the same identifier again.
    for (const char16_t* volume : {phone_book_fill::kPhoneVolume, phone_book_fill::kGroupVolume}) {
        loadCandidates(
            volume == phone_book_fill::kGroupVolume ? PickMode::Group : PickMode::Individual,
            candidates, matches);
        CEGUID first{}, second{};
        ASSERT_TRUE(CeMountDBVol(&first, const_cast<LPWSTR>(volume), OPEN_ALWAYS));
        CeUnmountDBVol(&first);
        ASSERT_TRUE(CeMountDBVol(&second, const_cast<LPWSTR>(volume), OPEN_ALWAYS));
        CeUnmountDBVol(&second);
        EXPECT_NE(first.Data1, second.Data1);
    }
}

class GroupExpansionTest : public ContactSourcesTest {
  protected:
    void SetUp() override {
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
        for (int g = 100; g < 160; ++g) {
            many += std::u16string(1, u'0' + g / 100) + std::u16string(1, u'0' + g / 10 % 10) +
                    std::u16string(1, u'0' + g % 10) + u"|";
        }
        phone_book_fill::record(phone_book_fill::kPhoneVolume, u"Contacts Database",
                                {phone_book_fill::text(kContactName, u"Gus"),
                                 phone_book_fill::text(kContactMobile, u"0707"),
                                 phone_book_fill::text(kContactGroups, many + u"4|")});
        loadCandidates(PickMode::Group, candidates, matches);
        recipients.insertRowText(0, u"Earlier");
        recipients.setCell(0, 1, LVIF_TEXT, u"0999", 0, 0, 0, 0);
    }
};

TEST_F(GroupExpansionTest, EachContactOncePerCheckedGroupItBelongsTo) {
    check({u"One", u"Two"});
    expandCheckedGroups(candidates, 0, recipients);
    // Contacts in name order; Ann is in both groups, Cy has no mobile number and Dee's text
    // names no group.
    EXPECT_EQ(recipientRows(), (std::vector<std::u16string>{u"Earlier 0999", u"Ann 0101",
                                                            u"Ann 0101", u"Bob 0202"}));
}

TEST_F(GroupExpansionTest, OneCheckedGroup) {
    check({u"Two"});
    expandCheckedGroups(candidates, 1, recipients);  // checks count even while nothing matched
    EXPECT_EQ(recipientRows(),
              (std::vector<std::u16string>{u"Earlier 0999", u"Ann 0101", u"Bob 0202"}));
}

TEST_F(GroupExpansionTest, AGroupNamedFarIntoALongGroupText) {
    check({u"Four"});
    expandCheckedGroups(candidates, 0, recipients);
    EXPECT_EQ(recipientRows(), (std::vector<std::u16string>{u"Earlier 0999", u"Gus 0707"}));
}

TEST_F(GroupExpansionTest, NothingCheckedTakesTheGroupAtTheSelectionMark) {
    candidates.setSelectionMark(rowNamed(u"Three"));
    expandCheckedGroups(candidates, 0, recipients);
    EXPECT_EQ(recipientRows(), (std::vector<std::u16string>{u"Earlier 0999", u"Eve 0505"}));
}

TEST_F(GroupExpansionTest, NothingCheckedWhileTheSearchFoundNothingAddsNothing) {
    candidates.setSelectionMark(rowNamed(u"Three"));
    expandCheckedGroups(candidates, 1, recipients);
    EXPECT_EQ(recipientRows(), std::vector<std::u16string>{u"Earlier 0999"});
}

struct MemberCase {
    const char16_t* text;
    int group;
    bool member;
};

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
        EXPECT_EQ(isGroupMember(c.text, c.group), c.member)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " "
            << c.group;
    }
    EXPECT_FALSE(isGroupMember(nullptr, 3));
}

}  // namespace
