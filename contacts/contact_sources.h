// Where the picker's candidates come from: the phone's contacts and SIM entries, or the
// companion product's contact groups, and the members a chosen group stands for.
#pragma once

#include <vector>

#include "contacts/candidate.h"
#include "contacts/pick_mode.h"
#include "contacts/recipient.h"
#include "platform/types.h"

// Every candidate in load order: the contacts with a name and a mobile number, then the SIM
// entries (Individual), or the groups (Group), each source in its database's name order. A
// missing volume, database or property only means fewer candidates.
std::vector<Candidate> loadCandidates(PickMode mode);

// Every contact with a name and a mobile number, in name order, once per entry of
// `groupNumbers` that its group text names: a contact in two of the groups comes twice.
std::vector<Recipient> membersOfGroups(const std::vector<int>& groupNumbers);

// Whether the group text (numbers each enclosed in bars, "|3|12|") names `groupNumber`.
bool isGroupMember(LPCWSTR groupText, int groupNumber);
