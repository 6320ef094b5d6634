/*
 * Filters the loaded candidates by typed keypad digits and keeps the resulting rows for the lists
 * to draw. Loading turns each shown name into keys once; adding or removing a key then searches
 * those keys again and rewrites the view rows, the cursor and the state, which decides how many
 * rows count and whether more keys are taken. Candidates stay at their load index throughout, so
 * check marks, key ranges and matches all refer to that index.
 */
#include "screens/picker/picker_model.h"

#include "contacts/cut_text.h"
#include "contacts/text_lengths.h"
#include "screens/picker/keypad_search.h"

void PickerModel::load(std::vector<Candidate> candidates) {
    candidates_ = std::move(candidates);
    const size_t n = candidates_.size();
    checked_.assign(n, 0);
    // The keys of each name once: a search key then only compares them.
    keys_.clear();
    keyStart_.clear();
    keyStart_.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
        keyStart_.push_back(keys_.size());
        // Keys come from the cut name, one per character, so a position found in them is also a
        // position in the shown name.
        appendKeys(shownName(static_cast<int>(i)), keys_);
    }
    // A closing entry gives the last candidate an end too: shown names of 3 and 5 characters leave
    // 0, 3, 8.
    keyStart_.push_back(keys_.size());
    view_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        view_[i] = ViewRow{static_cast<int>(i), Match{}};
    }
    shown_ = 0;
    cursor_ = 0;
    searchText_.clear();
    state_ = PickerState::Unfiltered;
}

std::u16string_view PickerModel::shownName(int index) const {
    return cutText(std::u16string_view(candidate(index).name), kPickedLength);
}

void PickerModel::setChecked(int index, bool checked) {
    checked_[static_cast<size_t>(index)] = checked ? 1 : 0;
}

std::vector<int> PickerModel::checkedCandidates() const {
    std::vector<int> out;
    for (int i = 0; i < candidateCount(); ++i) {
        if (checked(i)) {
            out.push_back(i);
        }
    }
    return out;
}

bool PickerModel::takesKeys() const {
    const bool found = state_ == PickerState::Unfiltered || state_ == PickerState::Filtered;
    return found && candidateCount() > 0 && searchText_.size() < static_cast<size_t>(kSearchLength);
}

// The length and state are not checked here; the caller asks takesKeys first.
void PickerModel::addKey(WCHAR key) {
    searchText_.push_back(key);
    filter();
}

void PickerModel::removeKey() {
    if (state_ == PickerState::Unfiltered) {
        return;
    }
    if (!searchText_.empty()) {
        searchText_.pop_back();
    }
    if (searchText_.empty()) {
        showAll();
    } else {
        filter();
    }
}

int PickerModel::viewCount() const {
    switch (state_) {
        case PickerState::Unfiltered:
            return candidateCount();
        case PickerState::NoMatch:
            return 1;
        default:
            return shown_;
    }
}

std::u16string_view PickerModel::matchText(int row) const {
    const Match& match = viewRow(row).match;
    if (match.position <= 0) {
        return {};
    }
    // The match's own candidate is read, not the row's, because showAll renumbers the rows and
    // leaves their matches.
    return shownName(match.candidate)
        .substr(static_cast<size_t>(match.position - 1), static_cast<size_t>(match.length));
}

std::u16string_view PickerModel::keysOf(int index) const {
    const size_t start = keyStart_[static_cast<size_t>(index)];
    return std::u16string_view(keys_).substr(start,
                                             keyStart_[static_cast<size_t>(index) + 1] - start);
}

// The checked candidates take the top rows in load order, whether they match or not; the
// unchecked ones that match follow. Only the rows shown are written.
void PickerModel::filter() {
    // With four candidates, 2 checked, and a search matching 1 and 2, the first pass puts 2 in row
    // 0; the second puts 1 in row 1 and gives row 0 its match. The cursor is 1, since candidate 1
    // matches first in load order.
    const int n = candidateCount();
    const int keys = static_cast<int>(searchText_.size());
    int v = 0;
    for (int j = 0; j < n; ++j) {
        if (checked(j)) {
            view_[static_cast<size_t>(v++)] = ViewRow{j, Match{}};
        }
    }
    bool found = false;
    int k = 0;  // the view row of the next checked candidate
    cursor_ = 0;
    for (int j = 0; j < n; ++j) {
        const int position = findKeys(keysOf(j), searchText_);
        if (!checked(j)) {
            if (position == 0) {
                continue;
            }
            view_[static_cast<size_t>(v)] = ViewRow{j, Match{j, position, keys}};
            if (!found) {
                found = true;
                cursor_ = v;
            }
            ++v;
            continue;
        }
        if (position != 0) {
            view_[static_cast<size_t>(k)].match = Match{j, position, keys};
            if (!found) {
                found = true;
                cursor_ = k;
            }
        }
        ++k;
    }
    shown_ = v;
    // No rows means nothing is checked and nothing matched.
    if (v == 0) {
        // The no-match line; the rows keep what the last search wrote.
        state_ = PickerState::NoMatch;
        return;
    }
    state_ = found ? PickerState::Filtered : PickerState::CheckedOnly;
}

// Every candidate in load order again; the match of each row stays, but is not shown.
void PickerModel::showAll() {
    for (size_t i = 0; i < view_.size(); ++i) {
        view_[i].candidate = static_cast<int>(i);
    }
    state_ = PickerState::Unfiltered;
}
