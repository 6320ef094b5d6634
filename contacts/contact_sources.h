// Where the picker's candidates come from: the phone's contacts and SIM entries, or the
// companion product's contact groups, and the members a chosen group stands for.
#pragma once

#include "contacts/pick_mode.h"
#include "ui/list_control.h"

// The row's image index: which source a candidate came from.
constexpr int kSourceContactOrGroup = 0;
constexpr int kSourceSim = 1;

// Empties `candidateList` and appends one unchecked row per candidate in load order: the
// contacts with a name and a mobile number, then the SIM entries (Individual), or the groups
// (Group). With at least one row, row 0 becomes current in both lists, `matchList` gets one
// view row per candidate and the focus. A missing volume, database or property only means
// fewer rows.
void loadCandidates(PickMode mode, ListControl& candidateList, ListControl& matchList);

// Appends one row: cell 0 the name, cell 1 the number, cell 2 the row's own index.
void addCandidate(ListControl& candidateList, LPCWSTR name, LPCWSTR number, LPARAM itemParameter,
                  int sourceTag);

// Appends to `recipientList` every contact with a name and a mobile number once per checked
// group of `candidateList` it belongs to; with nothing checked, the group at the selection
// mark stands in, unless the search found nothing (`noMatch` 1).
void expandCheckedGroups(const ListControl& candidateList, int noMatch, ListControl& recipientList);

// Whether the group text (numbers each enclosed in bars, "|3|12|") names `groupNumber`.
bool isGroupMember(LPCWSTR groupText, int groupNumber);
