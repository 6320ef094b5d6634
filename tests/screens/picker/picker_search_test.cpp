// Keypad search through the picker's real modal loop: the filter's view and cursor, the keys
// it refuses, Back, and check marks across searches.
#include <gtest/gtest.h>

#include "picker_test.h"

namespace {

struct Screen {
    std::u16string search;
    PickerState state;
    int count, matchMark, selected, candidateMark;
    std::vector<std::u16string> view;  // "candidate|match text|position" per view row
    bool operator==(const Screen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Screen& s) {
    out << "search \"" << std::string(s.search.begin(), s.search.end()) << "\" state "
        << static_cast<int>(s.state) << " count " << s.count << " mark " << s.matchMark
        << " selected " << s.selected << " candidate " << s.candidateMark << " view";
    for (const auto& v : s.view) {
        out << " [" << std::string(v.begin(), v.end()) << "]";
    }
    return out;
}

class PickerSearchTest : public PickerTest {
  protected:
    Screen screen() const {
        const bool noMatch = picker.model.state() == PickerState::NoMatch;
        return {picker.model.searchText(),
                picker.model.state(),
                picker.matchList.rowCount(),
                picker.matchList.selectionMark(),
                selectedViewRow(),
                picker.candidateList.selectionMark(),
                view(noMatch ? 0 : picker.matchList.rowCount())};
    }
    // Notes what the screen shows after the steps so far.
    void note() {
        script().then([this] { seen.push_back(screen()); });
    }
    int currentCandidate() const {
        return static_cast<int>(SendMessageW(picker.candidateList.window, LVM_GETNEXTITEM,
                                             static_cast<WPARAM>(-1),
                                             LVNI_SELECTED | LVNI_FOCUSED));
    }
    std::vector<Screen> seen;
};

// Anna, Bob (checked), Carl and Dora.
TEST_F(PickerSearchTest, TheWorkedExample) {
    phone_book_fill::contacts(
        {{u"Dora", u"04", {}}, {u"Anna", u"01", {}}, {u"Carl", u"03", {}}, {u"Bob", u"02", {}}});
    std::vector<int> current;
    script().press(VK_DOWN).press(VK_RIGHT).press(VK_UP);  // Bob checked, cursor on Anna
    script().press('2');
    note();
    std::vector<std::u16string> names;
    script().then([&] {
        current.push_back(currentCandidate());
        // The filter moves no candidate: names and numbers stay in their rows.
        for (int i = 0; i < picker.candidateList.rowCount(); ++i) {
            names.push_back(cell(i, 0) + u" " + cell(i, 1));
        }
    });
    script().press('9');
    note();
    script().press('5');  // refused: nothing matched
    note();
    script().keyDown(VK_TBACK).keyUp(VK_TBACK);
    note();
    script().keyDown(VK_TBACK).keyUp(VK_TBACK);
    note();
    script().then([&] { current.push_back(checkOf(1)); });
    // Without Bob's check the same search finds nothing at all.
    script().press(VK_LEFT).press('2').press('9');
    note();
    script().then([&] { current.push_back(currentCandidate()); });
    script().press(VK_DOWN).press(VK_UP).press(VK_LEFT).press(VK_RIGHT).press('2');
    note();
    script().then([&] { current.push_back(checkOf(0) * 10 + checkOf(1)); });
    script().press(VK_TSOFT1);  // Add: nothing, since nothing is checked or under a cursor
    EXPECT_EQ(run(), IDOK);

    const Screen two{
        u"2", PickerState::Filtered, 4, 1, 1, 0, {u"1|B|1", u"0|A|1", u"2|C|1", u"3|a|4"}};
    const Screen twoNine{u"29", PickerState::CheckedOnly, 1, 0, 0, 1, {u"1||"}};
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0], two);
    EXPECT_EQ(seen[1], twoNine);
    EXPECT_EQ(seen[2], twoNine);
    EXPECT_EQ(seen[3], two);  // Back: the shorter search filters again
    // Back to no search: every candidate in load order; the cursor stays on its view row,
    // and the candidate under it is Bob now.
    EXPECT_EQ(
        seen[4],
        (Screen{
            u"", PickerState::Unfiltered, 4, 1, 1, 1, {u"0|B|1", u"1|A|1", u"2|C|1", u"3|a|4"}}));
    EXPECT_EQ(seen[5].search, u"29");
    EXPECT_EQ(seen[5].state, PickerState::NoMatch);
    EXPECT_EQ(seen[5].count, 1);
    EXPECT_EQ(seen[5].matchMark, 0);
    EXPECT_EQ(seen[6], seen[5]);  // arrows, checks and digits do nothing
    // Anna current after the first search; Bob still checked after Back; candidate 0 current
    // when nothing matched; no check changed in the No match state.
    EXPECT_EQ(current, (std::vector<int>{0, 2, 0, 11}));
    EXPECT_TRUE(pickedRows().empty());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Anna 01", u"Bob 02", u"Carl 03", u"Dora 04"}));
}

TEST_F(PickerSearchTest, TheTwentyFirstKeyIsIgnoredAndBackRemovesTheTwentieth) {
    phone_book_fill::contacts({{std::u16string(30, u'a'), u"01", {}}, {u"Bob", u"02", {}}});
    for (int i = 0; i < 21; ++i) {
        script().press('2');
    }
    note();
    script().keyDown(VK_TBACK).keyUp(VK_TBACK);
    note();
    script().press(VK_TSOFT2);
    run();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].search, std::u16string(20, u'2'));
    EXPECT_EQ(seen[0].view, std::vector<std::u16string>{u"0|" + std::u16string(20, u'a') + u"|1"});
    EXPECT_EQ(seen[1].search, std::u16string(19, u'2'));
}

TEST_F(PickerSearchTest, ACandidateCheckedWhileFilteredKeepsItsPlaceUntilTheNextKey) {
    phone_book_fill::contacts({{u"Anna", u"01", {}},
                               {u"Bob", u"02", {}},
                               {u"Dirk", u"03", {}},
                               {u"Dora", u"04", {}},
                               {u"Doris", u"05", {}}});
    script().press('3');
    note();
    script().press(VK_DOWN).press(VK_RIGHT);  // Dora
    note();
    script().press('6');
    note();
    script().press(VK_TSOFT1);
    run();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].view, (std::vector<std::u16string>{u"2|D|1", u"3|D|1", u"4|D|1"}));
    EXPECT_EQ(seen[0].candidateMark, 2);
    EXPECT_EQ(seen[1].view, seen[0].view);
    EXPECT_EQ(seen[1].selected, 1);
    EXPECT_EQ(seen[1].candidateMark, 3);
    // Checked first, then the unchecked matches; the cursor on the first match in load order.
    EXPECT_EQ(seen[2].view, (std::vector<std::u16string>{u"3|Do|1", u"4|Do|1"}));
    EXPECT_EQ(seen[2].selected, 0);
    EXPECT_EQ(seen[2].candidateMark, 3);
    EXPECT_EQ(pickedRows(), std::vector<std::u16string>{u"Dora 04"});
}

TEST_F(PickerSearchTest, TheCursorLandsOnTheFirstMatchEvenBelowACheckedOneThatDoesNot) {
    phone_book_fill::contacts({{u"Anna", u"01", {}}, {u"Bob", u"02", {}}, {u"Mark", u"03", {}}});
    script().press(VK_RIGHT);  // Anna checked
    script().press('7');
    note();
    script().press(VK_DOWN).press(VK_RIGHT).press(VK_TSOFT1);  // Down wraps to Anna: unchecks
    run();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].view, (std::vector<std::u16string>{u"0||", u"2|r|3"}));
    EXPECT_EQ(seen[0].selected, 1);
    EXPECT_EQ(seen[0].candidateMark, 2);
    // Anna unchecked at view row 0, nothing checked: the candidate under the cursor.
    EXPECT_EQ(pickedRows(), std::vector<std::u16string>{u"Anna 01"});
}

TEST_F(PickerSearchTest, SearchKeysAreStarAndHashToo) {
    phone_book_fill::contacts({{u"Anna", u"01", {}}});
    script().press('2').press(VK_TSTAR);
    note();
    script().keyDown(VK_TBACK).keyUp(VK_TBACK).press(VK_TPOUND);
    note();
    script().press(VK_TSOFT2);
    run();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].search, u"2*");
    EXPECT_EQ(seen[0].state, PickerState::NoMatch);
    EXPECT_EQ(seen[1].search, u"2#");
    EXPECT_EQ(seen[1].state, PickerState::NoMatch);
}

// Add with nothing checked takes the candidate shown under the cursor, also right after the
// search was cleared.
TEST_F(PickerSearchTest, AfterTheSearchIsClearedAddTakesTheCandidateUnderTheCursor) {
    phone_book_fill::contacts(
        {{u"Anna", u"01", {}}, {u"Bob", u"02", {}}, {u"Carl", u"03", {}}, {u"Dora", u"04", {}}});
    script().press('3');                         // Dora alone, under the cursor
    script().keyDown(VK_TBACK).keyUp(VK_TBACK);  // every candidate: Anna under the cursor
    note();
    script().press(VK_TSOFT1);
    run();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].selected, 0);
    EXPECT_EQ(pickedRows(), std::vector<std::u16string>{u"Anna 01"});
}

// Names in Latin with marks of any block, in Cyrillic and in Greek, found on the keys their
// keypads print; each search shows its one name with the letters that matched.
TEST_F(PickerSearchTest, NamesInEveryScriptAreFoundOnTheirKeys) {
    phone_book_fill::contacts({{u"Анна Петрова", u"01", {}},
                               {u"Ștefan Țurcanu", u"02", {}},
                               {u"Νίκος", u"03", {}},
                               {u"Nguyễn Văn", u"04", {}},
                               {u"Bob", u"05", {}}});
    struct Search {
        std::u16string keys;
        std::u16string shown;  // "name|match text|position" of the one view row
    };
    const Search searches[] = {
        {u"2552", u"Анна Петрова|Анна|1"},   {u"5366", u"Анна Петрова|Петр|6"},
        {u"7833", u"Ștefan Țurcanu|Ștef|1"}, {u"8872", u"Ștefan Țurcanu|Țurc|8"},
        {u"4567", u"Νίκος|ίκος|2"},          {u"4893", u"Nguyễn Văn|guyễ|2"},
        {u"826", u"Nguyễn Văn|Văn|8"},
    };
    std::vector<std::u16string> seenRows, expected;
    for (const Search& search : searches) {
        for (char16_t key : search.keys) {
            script().press(key);
        }
        script().then([&] {
            std::u16string row = u"count " + std::u16string(1, u'0' + picker.matchList.rowCount());
            if (picker.model.state() != PickerState::NoMatch) {
                row += u": " + cell(cellNumber(cell(0, 2).c_str()), 0) + u"|" + cell(0, 3) + u"|" +
                       cell(0, 4);
            }
            seenRows.push_back(row);
        });
        for (size_t i = 0; i < search.keys.size(); ++i) {
            script().keyDown(VK_TBACK).keyUp(VK_TBACK);
        }
        expected.push_back(u"count 1: " + search.shown);
    }
    script().press(VK_TSOFT2);
    run();
    EXPECT_EQ(seenRows, expected);
}

}  // namespace
