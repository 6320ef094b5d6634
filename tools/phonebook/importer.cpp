/*
 * Merges vCard cards into the phone book within one begin/commit pair. importCards loads the
 * present contacts into a map, turns each card's group names into numbers through GroupIndex, then
 * adds a contact or widens the groups of the one already there. The map and the index follow the
 * writes, so later cards see what earlier ones added. A failed write rolls back and ends the
 * import.
 */
#include "phonebook/importer.h"

#include <algorithm>
#include <unordered_set>

#include "files/device_path.h"
#include "kernel/utf.h"
#include "platform/kernel.h"

namespace phonebook {

GroupIndex::GroupIndex(PhoneBook& book) : book_(book) {
    for (const Group& g : book.groups()) {
        // If two stored groups share a lowered name, emplace keeps the first one read; highest_
        // still counts both numbers, so neither is handed out again.
        byName_.emplace(platform::lowerComponent(g.name), g.number);
        highest_ = std::max(highest_, g.number);
    }
}

int GroupIndex::numberFor(const std::u16string& name) {
    std::u16string key = platform::lowerComponent(name);
    if (auto it = byName_.find(key); it != byName_.end()) {
        return it->second;
    }
    // Numbers are stored in 16 bits, so 0xFFFF is the last one given. With 3 and 7 in the book the
    // next is 8: gaps are not filled. The index changes only once the write has succeeded.
    if (highest_ >= 0xFFFF || !book_.addGroup(Group{highest_ + 1, name})) {
        return 0;
    }
    byName_.emplace(key, ++highest_);
    return highest_;
}

std::string writeFailureCause() {
    DWORD error = GetLastError();
    return error == ERROR_DISK_FULL ? "the disk is full" : "error " + std::to_string(error);
}

ImportResult importCards(PhoneBook& book, const std::vector<vcard::Card>& cards,
                         const Progress& progress) {
    ImportResult result;
    if (!book.begin()) {
        result.error = "cannot start writing the phone book";
        return result;
    }
    auto failed = [&](const std::string& why) {
        book.rollback();
        ImportResult none;
        none.error = why + ": " + writeFailureCause() + "; nothing was imported";
        return none;
    };
    // Keyed by exact name and mobile, case included: the same name with another number is a
    // separate contact.
    std::map<std::pair<std::u16string, std::u16string>, Contact> existing;
    for (Contact& c : book.contacts()) {
        existing.emplace(std::make_pair(c.name, c.mobile), c);
    }
    GroupIndex groups(book);
    for (size_t i = 0; i < cards.size(); ++i) {
        const vcard::Card& card = cards[i];
        Contact contact;
        contact.name = platform::toUtf16(card.name);
        contact.mobile = platform::toUtf16(card.mobile);
        contact.familyName = platform::toUtf16(card.familyName);
        contact.givenName = platform::toUtf16(card.givenName);
        // Names that differ only in case are one group: the card's list may name it twice.
        std::unordered_set<int> member;
        for (const std::string& group : card.groups) {
            int number = groups.numberFor(platform::toUtf16(group));
            if (number == 0) {
                return failed("cannot make the group \"" + group + "\"");
            }
            if (member.insert(number).second) {
                contact.groups.push_back(number);
            }
        }
        auto key = std::make_pair(contact.name, contact.mobile);
        auto found = existing.find(key);
        if (found == existing.end()) {
            contact.oid = book.addContact(contact);
            if (contact.oid == 0) {
                return failed("cannot write the contact \"" + card.name + "\"");
            }
            // A card repeated later in the same import finds this entry and its oid, and is not
            // added again.
            existing.emplace(key, contact);
            ++result.added;
        } else {
            std::vector<int> joined = found->second.groups;
            std::unordered_set<int> had(joined.begin(), joined.end());
            for (int g : contact.groups) {
                if (had.insert(g).second) {
                    joined.push_back(g);
                }
            }
            // joined starts as a copy and only grows at its end, so equality means no group was
            // new: {1, 2} stays as it is for a card in 2, and becomes {1, 2, 3} for a card in 3.
            if (joined == found->second.groups) {
                ++result.unchanged;
            } else if (!book.setContactGroups(found->second.oid, joined)) {
                return failed("cannot write the contact \"" + card.name + "\"");
            } else {
                found->second.groups = joined;
                ++result.merged;
            }
        }
        if (progress) {
            progress(i + 1, cards.size());
        }
    }
    if (!book.commit()) {
        ImportResult none;
        none.error =
            "cannot save the phone book: " + writeFailureCause() + "; nothing was imported";
        return none;
    }
    return result;
}

}  // namespace phonebook
