// What the recipient picker shows, as data: the candidates with their check marks, the search
// text, and the view it gives: one row per shown candidate with the run of its name that
// matched. The picker's lists draw from it; no candidate moves when the view changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contacts/candidate.h"
#include "platform/types.h"

enum class PickerState {
    Unfiltered,   // no search: every candidate in load order
    Filtered,     // some name matched: the checked candidates first, then the unchecked matches
    CheckedOnly,  // no name matched: the checked candidates alone, and further keys refused
    NoMatch,      // no name matched and none is checked: the one no-match line
};

// Where a search matched in a candidate's name: 1-based, as long as the search was; position
// 0 for no match.
struct Match {
    int candidate = 0;
    int position = 0;
    int length = 0;
};

// A view row: the candidate it shows, and the match the last search that reached the row
// wrote there. Without a search the rows show every candidate in turn and keep their matches
// unshown, so a match may then be another candidate's.
struct ViewRow {
    int candidate = 0;
    Match match;
};

class PickerModel {
  public:
    // Every candidate unchecked, in the order given; no search.
    void load(std::vector<Candidate> candidates);

    int candidateCount() const { return static_cast<int>(candidates_.size()); }
    const Candidate& candidate(int index) const { return candidates_[static_cast<size_t>(index)]; }
    // What the search reads and a row draws of the candidate's name.
    std::u16string_view shownName(int index) const;
    bool checked(int index) const { return checked_[static_cast<size_t>(index)] != 0; }
    void setChecked(int index, bool checked);
    // The checked candidates in load order.
    std::vector<int> checkedCandidates() const;

    PickerState state() const { return state_; }
    const std::u16string& searchText() const { return searchText_; }
    // A search key is taken while the last search found something, up to the search's full
    // length, and only when there are candidates.
    bool takesKeys() const;
    // The search text one key longer, or one shorter (only while a search is in force); the
    // view follows.
    void addKey(WCHAR key);
    void removeKey();

    // The rows the match list shows: one per shown candidate, or the one no-match line.
    int viewCount() const;
    // Every candidate index names a view row; those past the view keep what the last search
    // that reached them wrote.
    const ViewRow& viewRow(int row) const { return view_[static_cast<size_t>(row)]; }
    std::u16string_view matchText(int row) const;
    // The view row of the first match in load order, checked or not, after the last search;
    // 0 when nothing matched.
    int cursor() const { return cursor_; }

  private:
    void filter();
    void showAll();
    std::u16string_view keysOf(int index) const;

    std::vector<Candidate> candidates_;
    std::vector<char> checked_;
    // The keys of every shown name, one after the other; candidate i's start at keyStart_[i].
    std::u16string keys_;
    std::vector<size_t> keyStart_;
    std::vector<ViewRow> view_;
    int shown_ = 0;  // the view's rows while filtered
    int cursor_ = 0;
    std::u16string searchText_;
    PickerState state_ = PickerState::Unfiltered;
};
