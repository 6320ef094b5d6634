// vCard 2.1, 3.0 and 4.0 as phones and address books export them: the parts a phone book
// keeps (name, mobile number, groups), read from and written to text.
#pragma once

#include <string>
#include <vector>

namespace vcard {

struct Card {
    std::string name;  // UTF-8: the formatted name, else built from the structured name
    // The number typed as a cell or mobile phone, else the card's only number when that one
    // says nothing of where it rings; empty otherwise (a home or work line is no mobile).
    std::string mobile;
    std::vector<std::string> groups;  // CATEGORIES, in order, without repeats
    // From the structured name, when the card has one (initialised, so that cards can be
    // written as {name, mobile, groups}).
    std::string familyName{};
    std::string givenName{};

    bool operator==(const Card&) const = default;
};

struct ReadResult {
    std::vector<Card> cards;
    std::string error;  // "line N: ..." when the text is not a good vCard file
};

ReadResult read(const std::string& text);
std::string write(const std::vector<Card>& cards);

}  // namespace vcard
