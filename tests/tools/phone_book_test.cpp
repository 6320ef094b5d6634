// The phone book on a real device root: groups by name, no duplicates, all or nothing.
#include "phonebook/phone_book.h"

#include <gtest/gtest.h>

#include "kernel/utf.h"
#include "phonebook/importer.h"
#include "testing/device_fixture.h"
#include "testing/temp_dir.h"

namespace phonebook {
namespace {

using platform::toUtf16;

class PhoneBookTest : public platform::testing::DeviceTest {
  protected:
    // A failed open is recorded with its message but does not end the test, and the caller then
    // gets null. Tests that go on to use the book can assert on it first.
    std::unique_ptr<PhoneBook> book() {
        std::string error;
        auto b = PhoneBook::open(&error);
        EXPECT_TRUE(b) << error;
        return b;
    }
};

TEST(GroupText, NumbersInBars) {
    // Each number has a bar on both sides, so a search for |3| cannot match inside |13|.
    EXPECT_EQ(groupText({3, 12}), u"|3|12|");
    EXPECT_EQ(groupText({}), u"");
    EXPECT_EQ(parseGroupText(u"|3|12|"), (std::vector<int>{3, 12}));
    // Text without the outer bars is turned down as a whole, while a bad entry between bars, as in
    // the next check, is skipped and the 7 after it kept.
    EXPECT_TRUE(parseGroupText(u"3|12").empty());
    EXPECT_EQ(parseGroupText(u"|x|7|"), std::vector<int>{7});
}

TEST_F(PhoneBookTest, CategoriesBecomeGroupsReusedByName) {
    auto b = book();
    ASSERT_TRUE(b);
    // Ole's "family" differs from Pia's "Family" only in case, so three category entries make two
    // groups. The spelling that came first stays as the name, and numbers are given from 1 in
    // order of appearance.
    std::vector<vcard::Card> cards = {{"Pia", "0170111", {"Family", "Neighbours"}},
                                      {"Ole", "0170222", {"family"}},
                                      {"Eve", "", {}}};
    auto result = importCards(*b, cards, nullptr);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.added, 3u);
    auto groups = b->groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, u"Family");
    EXPECT_EQ(groups[0].number, 1);
    EXPECT_EQ(groups[1].name, u"Neighbours");
    EXPECT_EQ(groups[1].number, 2);
    auto contacts = b->contacts();  // in name order
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0].name, u"Eve");
    EXPECT_EQ(contacts[1].name, u"Ole");
    // Ole was imported second but also sorts second, after Eve; his one group is the number Pia's
    // card had already made.
    EXPECT_EQ(contacts[1].groups, std::vector<int>{1});
    EXPECT_EQ(contacts[2].groups, (std::vector<int>{1, 2}));
}

TEST_F(PhoneBookTest, ImportingAgainAddsNoContactTwice) {
    auto b = book();
    std::vector<vcard::Card> cards = {{"Pia", "0170111", {"Family"}}, {"Ole", "0170222", {}}};
    importCards(*b, cards, nullptr);
    // The second run meets one card of each kind: Pia with 0170111 is unchanged, Ole gains a group
    // and is merged, and Pia with 0170999 is new. Two contacts plus one added gives the three
    // checked at the end.
    cards[1].groups = {"Choir"};
    cards.push_back({"Pia", "0170999", {}});  // same name, another number: another contact
    auto again = importCards(*b, cards, nullptr);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.added, 1u);
    EXPECT_EQ(again.merged, 1u);
    EXPECT_EQ(again.unchanged, 1u);
    EXPECT_EQ(b->contacts().size(), 3u);
}

TEST_F(PhoneBookTest, AFailedImportLeavesNothingBehind) {
    auto b = book();
    importCards(*b, {{"Kept", "1", {}}}, nullptr);
    // The last group number is taken: the second card's new group cannot be made.
    ASSERT_TRUE(b->addGroup(Group{0xFFFF, u"Last"}));
    std::vector<int> progress;
    // The first card is taken and reported as done before the second one fails, so progress holds
    // a single 1 even though that card is then taken back with the rest.
    auto result =
        importCards(*b, {{"Lost", "2", {}}, {"Also lost", "3", {"New group"}}},
                    [&](size_t done, size_t) { progress.push_back(static_cast<int>(done)); });
    EXPECT_NE(result.error.find("nothing was imported"), std::string::npos) << result.error;
    auto contacts = b->contacts();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].name, u"Kept");
    // The one group left is "Last", made before the import.
    EXPECT_EQ(b->groups().size(), 1u);
    EXPECT_EQ(progress, std::vector<int>{1});
}

TEST_F(PhoneBookTest, SimEntriesInNameOrder) {
    auto b = book();
    // Added against the order, so a list in insertion order would fail the checks below.
    ASSERT_TRUE(b->addSimEntry({u"zed", u"2"}));
    ASSERT_TRUE(b->addSimEntry({u"Amy", u"1"}));
    auto entries = b->simEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, u"Amy");
    EXPECT_EQ(entries[1].number, u"2");
}

}  // namespace
}  // namespace phonebook
