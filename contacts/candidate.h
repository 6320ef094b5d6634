// One person or group the recipient picker offers, as read from the phone's databases.
#pragma once

#include <string>

enum class CandidateKind { Contact, SimEntry, Group };

struct Candidate {
    std::u16string name;    // a group without one has " "
    std::u16string number;  // empty for a group, which stands for its members' numbers
    CandidateKind kind = CandidateKind::Contact;
    int groupNumber = 0;  // a group's own number, which its members' group texts name
};
