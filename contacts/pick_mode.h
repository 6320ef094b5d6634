// What a recipient picker offers: the phone's contacts and SIM entries one by one, or the
// contact groups, each standing for its members.
#pragma once

enum class PickMode { Individual = 0, Group = 1 };
