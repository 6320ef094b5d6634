// How long the names and numbers that come from the phone's databases may be on their way to
// the picker's rows and the editor's recipients, in UTF-16 units. A cut never leaves half a
// character: it keeps one unit less where the last one would be the first half of a pair.
#pragma once

// A candidate's name: a SIM entry's or a group's.
constexpr int kCandidateNameLength = 55;
// A phone contact's name, as the picker offers it.
constexpr int kContactNameLength = 50;
// A number longer than this is no number: it is never cut, since a cut number would reach
// somebody else.
constexpr int kNumberLength = 19;
// What a ticked candidate adds of its name and number, and what the search reads and a row
// draws of a name.
constexpr int kPickedLength = 54;
// What the candidate under the cursor adds of its name and number when none is ticked.
constexpr int kUnderCursorLength = 49;
// A group member's name.
constexpr int kMemberNameLength = 99;

static_assert(kContactNameLength < kPickedLength && kPickedLength < kCandidateNameLength);
