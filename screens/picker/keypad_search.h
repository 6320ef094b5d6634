// Keypad search: a name matches the typed keys when some run of its characters lies on
// exactly those keys, one key per character, as printed on a telephone keypad.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// The longest search text, and the room of the texts a match fills in.
constexpr int kSearchLength = 20;
constexpr int kMatchPositionRoom = 12;

// The key ('0' to '9') that carries the character, or 0 for none. Latin, Cyrillic and Greek
// letters have the key their keypads print them on, a letter with marks its base letter's
// (from the Unicode decompositions, whatever block it is in), and the digits 2 to 9 their
// own; '+' is on 0 and ASCII punctuation on 1. The digits 0 and 1, space, controls, letters
// of other scripts and every other character beyond ASCII have none.
WCHAR keyOfChar(WCHAR c);

// 1 when a run of the name lies on the keys of `searchText`: the first such run from the
// left. Then `matchText` (room for kSearchLength characters and the terminator) gets the
// run's characters as written in the name and `matchPosition` (kMatchPositionRoom) the
// 1-based index of its first character in decimal. 0 otherwise, leaving both as they were.
int matchName(LPCWSTR name, LPCWSTR searchText, LPWSTR matchText, LPWSTR matchPosition);

// The keys of a name's characters appended to `keys`, one for each (0 where a character has
// none): a name matches where the search text stands in its keys.
void appendKeys(std::u16string_view name, std::u16string& keys);
// The 1-based position of the first run of `searchText` in a name's keys, as matchName finds
// it in the name; 0 for none.
int findKeys(std::u16string_view keys, std::u16string_view searchText);
