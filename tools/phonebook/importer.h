// Bringing cards into the phone book: groups by name, no contact twice, all or nothing.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "phonebook/phone_book.h"
#include "vcard/vcard.h"

namespace phonebook {

// Group numbers by name (without case); a new name gets the next free number.
class GroupIndex {
  public:
    explicit GroupIndex(PhoneBook& book);
    // 0 when the group cannot be made (no number left, or the write failed).
    int numberFor(const std::u16string& name);

  private:
    PhoneBook& book_;
    std::map<std::u16string, int> byName_;
    int highest_ = 0;
};

struct ImportResult {
    size_t added = 0;      // new contacts
    size_t merged = 0;     // contacts already there that gained groups
    size_t unchanged = 0;  // contacts already there as they are
    std::string error;     // set when nothing was imported
};

using Progress = std::function<void(size_t done, size_t total)>;

ImportResult importCards(PhoneBook& book, const std::vector<vcard::Card>& cards,
                         const Progress& progress);

// Why the phone book's last write failed, for a person: "the disk is full", or the error's
// number.
std::string writeFailureCause();

}  // namespace phonebook
