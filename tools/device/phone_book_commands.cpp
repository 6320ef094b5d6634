// The phone book commands: contacts, SIM entries and groups.
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "device/command.h"
#include "kernel/device_root.h"
#include "kernel/json_text.h"
#include "kernel/utf.h"
#include "phonebook/importer.h"
#include "vcard/vcard.h"

namespace tool {
namespace {

using platform::toUtf16;
using platform::toUtf8;

// Imports of more cards than this report their progress.
constexpr size_t kProgressFrom = 300;

// The order matters: the directory is prepared, then made the current device root, and only then
// is the book opened, since open takes no path of its own. On failure the message has already been
// printed, so a caller that gets null just returns kFailed.
std::unique_ptr<phonebook::PhoneBook> openBook(const Invocation& in) {
    std::string error;
    if (!platform::prepareDeviceRoot(in.device, &error)) {
        fail(error);
        return nullptr;
    }
    platform::setDeviceRoot(in.device);
    auto book = phonebook::PhoneBook::open(&error);
    if (!book) {
        fail(error);
    }
    return book;
}

// "1 contact", "2 contacts".
std::string counted(size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Contacts refer to groups by number; this table lets listings and exports show names instead.
std::map<int, std::string> groupNames(phonebook::PhoneBook& book) {
    std::map<int, std::string> names;
    for (const auto& g : book.groups()) {
        names[g.number] = toUtf8(g.name);
    }
    return names;
}

int contactsImport(const Invocation& in) {
    if (in.args.size() != 1) {
        return usage("contacts import FILE.vcf");
    }
    // The card file is read and parsed completely before the phone book is opened, so an
    // unreadable or malformed file changes nothing on the device.
    std::ifstream file(in.args[0], std::ios::binary);
    if (!file) {
        return fail("cannot read " + in.args[0]);
    }
    std::stringstream text;
    text << file.rdbuf();
    vcard::ReadResult cards = vcard::read(text.str());
    if (!cards.error.empty()) {
        return fail(in.args[0] + ": " + cards.error + "; nothing was imported");
    }
    auto book = openBook(in);
    if (!book) {
        return kFailed;
    }
    // A tenth of the cards, but at least 1, because the remainder below would otherwise divide by
    // zero for fewer than ten cards. With 1000 cards the step is 100.
    size_t step = std::max<size_t>(cards.cards.size() / 10, 1);
    auto progress = [&](size_t done, size_t total) {
        // The second test adds a closing line when the total is not a multiple of the step: 305
        // cards give a step of 30, and 305 is still reported after 300.
        if (total > kProgressFrom && (done % step == 0 || done == total)) {
            std::fprintf(stderr, "vantrelo-device: imported %zu of %zu cards\n", done, total);
        }
    };
    auto result = phonebook::importCards(*book, cards.cards, progress);
    if (!result.error.empty()) {
        return fail(result.error);
    }
    // The first number counts all cards read, including those that were already there; the
    // brackets break it down.
    std::printf("imported %s (%zu new, %zu with new groups, %zu already there)\n",
                counted(cards.cards.size(), "contact").c_str(), result.added, result.merged,
                result.unchanged);
    return kDone;
}

int contactsAdd(const Invocation& in) {
    std::vector<std::string> args = in.args;
    std::vector<std::string> groups;
    // The index stands still after a removal because the next argument slides into its place. Each
    // --group takes the word after it, so the option may appear several times and anywhere among
    // the arguments.
    for (size_t i = 0; i < args.size();) {
        if (args[i] == "--group") {
            if (i + 1 >= args.size()) {
                return usage("contacts add NAME NUMBER [--group NAME]...");
            }
            groups.push_back(args[i + 1]);
            args.erase(args.begin() + static_cast<long>(i),
                       args.begin() + static_cast<long>(i) + 2);
        } else {
            ++i;
        }
    }
    // With the groups removed, exactly a name and a number must remain. The name may not be empty.
    if (args.size() != 2 || args[0].empty()) {
        return usage("contacts add NAME NUMBER [--group NAME]...");
    }
    auto book = openBook(in);
    if (!book) {
        return kFailed;
    }
    // One contact goes through the same import as a whole file, so duplicates and group changes
    // are treated alike in both. No progress callback is needed for a single card.
    auto result = phonebook::importCards(*book, {vcard::Card{args[0], args[1], groups}}, nullptr);
    if (!result.error.empty()) {
        return fail(result.error);
    }
    // The counters refer to one card here, so they serve as yes-or-no answers; a new contact is
    // tested for before an existing one that gained groups.
    std::printf("%s\n", result.added    ? "added"
                        : result.merged ? "added to its groups"
                                        : "already there");
    return kDone;
}

// The shared body of the three list commands, which differ only in their usage line and in the
// function that turns the book into entries. Arguments are checked before the book is opened, so a
// usage mistake does not touch the device.
int printListing(const Invocation& in, const char* usageLine,
                 std::vector<Listed> (*entries)(phonebook::PhoneBook&)) {
    std::vector<std::string> args = in.args;
    bool json = takeFlag(args, "--json");
    if (!args.empty()) {
        return usage(usageLine);
    }
    auto book = openBook(in);
    if (!book) {
        return kFailed;
    }
    printListed(entries(*book), json);
    return kDone;
}

std::vector<Listed> listedContacts(phonebook::PhoneBook& book) {
    auto names = groupNames(book);
    std::vector<Listed> out;
    for (const auto& c : book.contacts()) {
        std::string groups, jsonGroups;
        for (int g : c.groups) {
            // A group number without a name is shown as the number itself. The count test comes
            // first because indexing the map with a missing key would insert an empty name.
            std::string name = names.count(g) ? names[g] : std::to_string(g);
            groups += (groups.empty() ? "" : ", ") + name;
            jsonGroups += (jsonGroups.empty() ? "" : ",") + platform::jsonString(name);
        }
        // The JSON form has a groups array even when it is empty, while the text form leaves out
        // the third column. A contact in two groups prints as name, tab, number, tab, "Work,
        // Family".
        out.push_back(
            {"{\"name\": " + platform::jsonString(toUtf8(c.name)) + ", \"number\": " +
                 platform::jsonString(toUtf8(c.mobile)) + ", \"groups\": [" + jsonGroups + "]}",
             toUtf8(c.name) + "\t" + toUtf8(c.mobile) + (groups.empty() ? "" : "\t" + groups)});
    }
    return out;
}

std::vector<Listed> listedSimEntries(phonebook::PhoneBook& book) {
    std::vector<Listed> out;
    for (const auto& e : book.simEntries()) {
        out.push_back({"{\"name\": " + platform::jsonString(toUtf8(e.name)) +
                           ", \"number\": " + platform::jsonString(toUtf8(e.number)) + "}",
                       toUtf8(e.name) + "\t" + toUtf8(e.number)});
    }
    return out;
}

std::vector<Listed> listedGroups(phonebook::PhoneBook& book) {
    std::vector<Listed> out;
    for (const auto& g : book.groups()) {
        out.push_back({"{\"number\": " + std::to_string(g.number) +
                           ", \"name\": " + platform::jsonString(toUtf8(g.name)) + "}",
                       std::to_string(g.number) + "\t" + toUtf8(g.name)});
    }
    return out;
}

int contactsList(const Invocation& in) {
    return printListing(in, "contacts list [--json]", listedContacts);
}

int simList(const Invocation& in) {
    return printListing(in, "sim list [--json]", listedSimEntries);
}

int groupsList(const Invocation& in) {
    return printListing(in, "groups list [--json]", listedGroups);
}

int contactsExport(const Invocation& in) {
    if (in.args.size() != 1) {
        return usage("contacts export FILE.vcf");
    }
    auto book = openBook(in);
    if (!book) {
        return kFailed;
    }
    auto names = groupNames(*book);
    std::vector<vcard::Card> cards;
    for (const auto& c : book->contacts()) {
        // The family and given names go along with the display name, so the written card keeps the
        // parts separate.
        vcard::Card card{
            toUtf8(c.name), toUtf8(c.mobile), {}, toUtf8(c.familyName), toUtf8(c.givenName)};
        for (int g : c.groups) {
            // Unlike the listing, the export drops a group number that has no name, since a bare
            // number would come back as a group name on import.
            if (names.count(g)) {
                card.groups.push_back(names[g]);
            }
        }
        cards.push_back(std::move(card));
    }
    // Opening truncates the file, so it happens after the contacts have been collected; if the
    // book cannot be opened, an earlier export survives.
    std::ofstream file(in.args[0], std::ios::binary | std::ios::trunc);
    file << vcard::write(cards);
    // The buffer is flushed here, so a full disk shows up in the check that follows.
    file.close();
    if (!file) {
        return fail("cannot write " + in.args[0]);
    }
    std::printf("exported %s\n", counted(cards.size(), "contact").c_str());
    return kDone;
}

int simAdd(const Invocation& in) {
    if (in.args.size() != 2 || in.args[0].empty()) {
        return usage("sim add NAME NUMBER");
    }
    auto book = openBook(in);
    if (!book) {
        return kFailed;
    }
    // Converted to UTF-16 first, so that the comparison below works on the same form as the stored
    // entries.
    phonebook::SimEntry entry{toUtf16(in.args[0]), toUtf16(in.args[1])};
    for (const auto& e : book->simEntries()) {
        // Only an exact match of both name and number counts as a duplicate; the same name with
        // another number is added as a further entry. Repeating the command therefore succeeds
        // without writing again.
        if (e.name == entry.name && e.number == entry.number) {
            std::printf("already there\n");
            return kDone;
        }
    }
    if (!book->addSimEntry(entry)) {
        return fail("cannot write the SIM entry: " + phonebook::writeFailureCause());
    }
    std::printf("added\n");
    return kDone;
}

}  // namespace

const std::vector<Command>& phoneBookCommands() {
    // The words must match what the user types, in order, while the usage text is only for
    // display, so a renamed command needs both changed.
    static const std::vector<Command> commands = {
        {{"contacts", "import"}, "contacts import FILE.vcf", contactsImport},
        {{"contacts", "add"}, "contacts add NAME NUMBER [--group NAME]...", contactsAdd},
        {{"contacts", "list"}, "contacts list [--json]", contactsList},
        {{"contacts", "export"}, "contacts export FILE.vcf", contactsExport},
        {{"sim", "add"}, "sim add NAME NUMBER", simAdd},
        {{"sim", "list"}, "sim list [--json]", simList},
        {{"groups", "list"}, "groups list [--json]", groupsList},
    };
    return commands;
}

}  // namespace tool
