// The picker driven by keys through its real modal loop: what it is made of, the cursor and
// its wrap, check marks, Add in both modes, Cancel and Back.
#include <gtest/gtest.h>

#include <algorithm>

#include "automation/window_tree.h"
#include "gdi/recorder.h"
#include "picker_test.h"
#include "screens/picker/recipient_picker_runner.h"
#include "user/cursor.h"
#include "user/shell_listener.h"

namespace {

using phone_book_fill::Person;

// Three contacts and one SIM entry, in load order: Ada, Ben, Cleo, then the SIM's Dirk.
void fourCandidates() {
    phone_book_fill::contacts(
        {{u"Cleo", u"0303", {}}, {u"Ada", u"0101", {}}, {u"Ben", u"0202", {}}});
    phone_book_fill::sim({{u"Dirk", u"0404"}});
}

TEST_F(PickerTest, TheScreenItsListsAndItsSoftKeys) {
    fourCandidates();
    std::string tree;
    RECT client{}, candidates{}, matches{};
    DWORD candidateStyle = 0, matchStyle = 0;
    LRESULT candidateListStyles = 0, matchListStyles = 0;
    HWND focus = nullptr;
    script().then([&] {
        tree = platform::automation::treeText(platform::automation::currentTree());
        GetClientRect(picker.window, &client);
        GetWindowRect(picker.candidateList.window, &candidates);
        GetWindowRect(picker.matchList.window, &matches);
        candidateStyle = static_cast<DWORD>(GetWindowLongW(picker.candidateList.window, GWL_STYLE));
        matchStyle = static_cast<DWORD>(GetWindowLongW(picker.matchList.window, GWL_STYLE));
        // Setting the same extended styles again answers the ones in force.
        candidateListStyles =
            SendMessageW(picker.candidateList.window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x10000024);
        matchListStyles =
            SendMessageW(picker.matchList.window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x10000024);
        focus = GetFocus();
    });
    script().press(VK_TSOFT2);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_NE(tree.find("\"Add Recipient\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"Add\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"Cancel\""), std::string::npos) << tree;
    EXPECT_EQ(candidateStyle, 0x40005005u);  // owner data: its rows are the model's
    EXPECT_EQ(matchStyle, 0x50005405u);
    EXPECT_EQ(candidateListStyles, 0x10000024);
    EXPECT_EQ(matchListStyles, 0x10000024);
    EXPECT_EQ(focus, picker.matchList.window);
    // Both lists: the client area from two pixels above it to four below (the dialog's
    // client area starts at the top of the screen's application area, y 20).
    EXPECT_EQ(candidates.top, 20 + client.top - 2);
    EXPECT_EQ(candidates.bottom, 20 + client.bottom + 4);
    EXPECT_EQ(matches.top, candidates.top);
    EXPECT_EQ(matches.bottom, candidates.bottom);
    EXPECT_EQ(matches.right - matches.left, client.right);
    EXPECT_EQ(picker.model.state(), PickerState::Unfiltered);
    EXPECT_EQ(picker.window, nullptr);  // unbound once its window was destroyed
}

// Both lists have one row per candidate, the first current in both; the candidates are read
// behind the wait cursor, and the hidden list learns their count before it goes.
TEST_F(PickerTest, OpeningMakesTheFirstCandidateCurrentInBothLists) {
    fourCandidates();
    struct Cursor {
        bool wait;
        int candidates, rows;
        bool operator==(const Cursor&) const = default;
    };
    std::vector<Cursor> cursors;
    platform::user::setShellListener([&] {
        cursors.push_back({platform::user::waitCursorShown(), picker.model.candidateCount(),
                           picker.candidateList.window ? picker.candidateList.rowCount() : -1});
    });
    int candidates = 0, matches = 0, candidateMark = -2, matchMark = -2;
    UINT candidateState = 0, matchState = 0;
    bool waitAfter = true;
    script().then([&] {
        platform::user::setShellListener(nullptr);
        candidates = picker.candidateList.rowCount();
        matches = picker.matchList.rowCount();
        candidateMark = picker.candidateList.selectionMark();
        matchMark = picker.matchList.selectionMark();
        constexpr UINT kCurrent = LVIS_SELECTED | LVIS_FOCUSED;
        candidateState = static_cast<UINT>(
            SendMessageW(picker.candidateList.window, LVM_GETITEMSTATE, 0, kCurrent));
        matchState =
            static_cast<UINT>(SendMessageW(picker.matchList.window, LVM_GETITEMSTATE, 0, kCurrent));
        waitAfter = platform::user::waitCursorShown();
    });
    script().press(VK_TSOFT2);
    run();
    EXPECT_EQ(candidates, 4);
    EXPECT_EQ(matches, 4);
    EXPECT_EQ(candidateMark, 0);
    EXPECT_EQ(matchMark, 0);
    EXPECT_EQ(candidateState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(matchState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_FALSE(waitAfter);
    std::vector<Cursor> changes;
    for (const Cursor& c : cursors) {
        if (changes.empty() || changes.back().wait != c.wait) {
            changes.push_back(c);
        }
    }
    EXPECT_EQ(changes, (std::vector<Cursor>{{true, 0, 0}, {false, 4, 4}}));
}

TEST_F(PickerTest, WithoutCandidatesOnlyAddAndCancelDoAnything) {
    int countAfterKeys = -1, markAfterKeys = -2, candidateRows = -1, candidateMark = -2;
    bool open = false;
    script().press(VK_DOWN).press(VK_UP).press(VK_LEFT).press(VK_RIGHT).press('2');
    script().press(VK_TSTAR).press(VK_TPOUND).keyDown(VK_TBACK).keyUp(VK_TBACK);
    script().then([&] {
        open = picker.window && IsWindowVisible(picker.window);
        countAfterKeys = picker.matchList.rowCount();
        markAfterKeys = picker.matchList.selectionMark();
        candidateRows = picker.candidateList.rowCount();
        candidateMark = picker.candidateList.selectionMark();
    });
    script().press(VK_TSOFT1);  // Add
    EXPECT_EQ(run(), IDOK);
    EXPECT_TRUE(open);
    EXPECT_EQ(countAfterKeys, 0);
    EXPECT_EQ(markAfterKeys, -1);
    EXPECT_EQ(candidateRows, 0);
    EXPECT_EQ(candidateMark, -1);
    EXPECT_EQ(picker.model.state(), PickerState::Unfiltered);
    EXPECT_TRUE(picker.picked().empty());
}

TEST_F(PickerTest, CheckedCandidatesArePickedInLoadOrder) {
    fourCandidates();
    const std::u16string longSim(55, u's');
    phone_book_fill::sim({{longSim, u"0505"}});  // after Dirk: the SIM's last entry
    // Cleo first (Down, Down, Right), then Ada (Up, Up, Left), then the long SIM entry
    // (Up wraps to the last row).
    script().press(VK_DOWN).press(VK_DOWN).press(VK_RIGHT);
    script().press(VK_UP).press(VK_UP).press(VK_LEFT);
    script().press(VK_UP).press(VK_RIGHT);
    script().press(VK_TSOFT1);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(pickedRows(), (std::vector<std::u16string>{u"Ada 0101", u"Cleo 0303",
                                                         std::u16string(54, u's') + u" 0505"}));
}

TEST_F(PickerTest, WithNothingCheckedTheCandidateUnderTheCursorIsPicked) {
    fourCandidates();
    phone_book_fill::sim({{std::u16string(55, u's'), u"0505"}});
    script().press(VK_UP);  // wraps to the last row: the long SIM entry
    script().press(VK_TSOFT1);
    run();
    EXPECT_EQ(pickedRows(), std::vector<std::u16string>{std::u16string(49, u's') + u" 0505"});
}

TEST_F(PickerTest, GroupModePicksTheMembersOfTheCheckedGroups) {
    phone_book_fill::groups({{1, u"Choir"}, {2, u"Band"}});
    phone_book_fill::contacts(
        {{u"Ann", u"0101", {1}}, {u"Bob", u"0202", {1, 2}}, {u"Cy", u"0303", {2}}});
    picker.mode = PickMode::Group;
    std::vector<std::u16string> names;
    script().then([&] { names = {cell(0, 0), cell(1, 0)}; });
    script().press(VK_DOWN).press(VK_RIGHT);  // Choir
    script().press(VK_TSOFT1);
    run();
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Band", u"Choir"}));
    EXPECT_EQ(pickedRows(), (std::vector<std::u16string>{u"Ann 0101", u"Bob 0202"}));
}

TEST_F(PickerTest, GroupModeWithNothingCheckedPicksTheGroupUnderTheCursor) {
    phone_book_fill::groups({{1, u"Choir"}, {2, u"Band"}});
    phone_book_fill::contacts({{u"Ann", u"0101", {1}}, {u"Cy", u"0303", {2}}});
    picker.mode = PickMode::Group;
    script().press(VK_TSOFT1);  // Band, row 0
    run();
    EXPECT_EQ(pickedRows(), std::vector<std::u16string>{u"Cy 0303"});
}

// A search that finds no group: the checked ones still count, and with none checked nobody
// is picked; the members are gathered behind the wait cursor.
TEST_F(PickerTest, GroupModeAfterASearchThatFoundNothing) {
    phone_book_fill::groups({{1, u"Choir"}, {2, u"Band"}});
    phone_book_fill::contacts({{u"Ann", u"0101", {1}}, {u"Cy", u"0303", {2}}});
    picker.mode = PickMode::Group;
    std::vector<bool> waits;
    PickerState checkedState{}, uncheckedState{};
    script().press(VK_DOWN).press(VK_RIGHT).press('9').then([&] {
        checkedState = picker.model.state();
        platform::user::setShellListener(
            [&] { waits.push_back(platform::user::waitCursorShown()); });
    });
    script().press(VK_TSOFT1);
    run();
    platform::user::setShellListener(nullptr);
    EXPECT_EQ(checkedState, PickerState::CheckedOnly);
    EXPECT_EQ(pickedRows(), std::vector<std::u16string>{u"Ann 0101"});
    waits.erase(std::unique(waits.begin(), waits.end()), waits.end());
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));

    script().press('9').then([&] { uncheckedState = picker.model.state(); });
    script().press(VK_TSOFT1);
    run();
    EXPECT_EQ(uncheckedState, PickerState::NoMatch);
    EXPECT_TRUE(pickedRows().empty());
}

TEST_F(PickerTest, DownAndUpWrapAndTheSelectionMarkFollows) {
    phone_book_fill::contacts(
        {{u"Ada", u"0101", {}}, {u"Ben", u"0202", {}}, {u"Cleo", u"0303", {}}});
    struct Seen {
        int selected, matchMark, candidateMark;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    auto note = [&] {
        seen.push_back({selectedViewRow(), picker.matchList.selectionMark(),
                        picker.candidateList.selectionMark()});
    };
    script().then(note);
    script().press(VK_DOWN).then(note).press(VK_DOWN).then(note).press(VK_DOWN).then(note);
    script().press(VK_UP).then(note).press(VK_UP).then(note);
    std::vector<UINT> candidateStates;
    script().then([&] {
        for (int i = 0; i < 3; ++i) {
            candidateStates.push_back(static_cast<UINT>(SendMessageW(
                picker.candidateList.window, LVM_GETITEMSTATE, i, LVIS_SELECTED | LVIS_FOCUSED)));
        }
    });
    script().press(VK_TSOFT2);
    run();
    EXPECT_EQ(seen, (std::vector<Seen>{
                        {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {2, 2, 2}, {1, 1, 1}}));
    // Only the mark follows the cursor; the candidate selected at load stays selected.
    EXPECT_EQ(candidateStates, (std::vector<UINT>{LVIS_SELECTED | LVIS_FOCUSED, 0, 0}));
}

TEST_F(PickerTest, LeftAndRightToggleTheCheckAndRedrawOnlyItsBox) {
    phone_book_fill::contacts({{u"Ada", u"0101", {}}, {u"Ben", u"0202", {}}});
    using platform::gdi::recorder;
    std::vector<UINT> checks;
    std::vector<platform::gdi::DrawCall> drawn;
    auto note = [&] { checks.push_back(checkOf(1) * 10 + checkOf(0)); };
    script().press(VK_DOWN).then([&] {
        recorder().clear();
        recorder().start();
    });
    script().press(VK_RIGHT).then([&] {
        recorder().stop();
        drawn = recorder().calls();
    });
    script().then(note).press(VK_LEFT).then(note).press(VK_LEFT).then(note).press(VK_RIGHT).then(
        note);
    script().press(VK_TSOFT2);
    run();
    // Only the row under the cursor changes: the first stays unchecked.
    EXPECT_EQ(checks, (std::vector<UINT>{21, 11, 21, 11}));
    // The key drew one check box, in the second row's box, and nothing else of the list.
    std::vector<platform::gdi::DrawCall> box;
    for (const auto& call : drawn) {
        if (call.window == picker.matchList.window && call.function != "SetBkMode") {
            box.push_back(call);
        }
    }
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].function, "DrawFrameControl");
    EXPECT_EQ(box[0].flags, DFCS_CHECKED);
    EXPECT_EQ(box[0].rect.left, 150);
    EXPECT_EQ(box[0].rect.right, 168);
    EXPECT_EQ(box[0].rect.top, 20 + 1);  // the second row, 20 pixels high
    EXPECT_EQ(box[0].rect.bottom, 40 - 1);
}

TEST_F(PickerTest, BackWithoutASearchDoesNothingAndCancelPicksNobody) {
    fourCandidates();
    bool open = false;
    int mark = -2;
    script().press(VK_DOWN).press(VK_RIGHT).keyDown(VK_TBACK).keyUp(VK_TBACK).then([&] {
        open = picker.window != nullptr;
        mark = picker.matchList.selectionMark();
    });
    script().press(VK_TSOFT2);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(mark, 1);
    EXPECT_TRUE(picker.picked().empty());
}

TEST_F(PickerTest, TheRunnerHandsBackWhatWasPicked) {
    fourCandidates();
    std::string tree;
    script().press(VK_DOWN).press(VK_RIGHT).then(
        [&] { tree = platform::automation::treeText(platform::automation::currentTree()); });
    script().press(VK_TSOFT1);
    RecipientPickerRunner runner = runRecipientPicker;
    std::vector<Recipient> picked = runner(PickMode::Individual, appModule().instance(), owner);
    EXPECT_NE(tree.find("\"Add Recipient\""), std::string::npos) << tree;
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].name, u"Ben");
    EXPECT_EQ(picked[0].number, u"0202");
    script().press(VK_RIGHT).press(VK_TSOFT2);
    EXPECT_TRUE(runner(PickMode::Individual, appModule().instance(), owner).empty());
}

}  // namespace
