// vCard 2.1, 3.0 and 4.0 as phones and address books export them: the parts a phone book
// keeps (name, mobile number, groups), read from and written to text.
#pragma once

#include <string>
#include <vector>

namespace vcard {

struct Card {
    std::string name;    // UTF-8: the formatted name, else built from the structured name
    std::string mobile;  // the mobile number, else the first one; empty when none
    std::vector<std::string> groups;  // CATEGORIES, in order, without repeats

    bool operator==(const Card&) const = default;
};

struct ReadResult {
    std::vector<Card> cards;
    std::string error;  // "line N: ..." when the text is not a good vCard file
};

ReadResult read(const std::string& text);
std::string write(const std::vector<Card>& cards);

}  // namespace vcard
