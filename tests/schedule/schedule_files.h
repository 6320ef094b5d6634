// Schedule files for tests: records made from texts, written to and read from a device root.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "schedule/save_journal.h"
#include "schedule/schedule_record.h"

namespace schedule_files {

// Nothing here checks lengths, so each text must fit its field. One that fills the field exactly
// leaves no terminator: a name of 55 units keeps one, a name of 56 does not, which is how tests
// build corrupt records.
inline ScheduleRecord record(const std::u16string& name, const std::u16string& number,
                             const std::u16string& stamp, const std::u16string& message,
                             std::int32_t status = kStatusPending) {
    // The zeroed record supplies the terminators the copies below leave out, and makes the free
    // bytes predictable for comparisons byte by byte.
    ScheduleRecord r{};
    std::copy(name.begin(), name.end(), r.recipientName);
    std::copy(number.begin(), number.end(), r.recipientNumber);
    std::copy(stamp.begin(), stamp.end(), r.dueStamp);
    std::copy(message.begin(), message.end(), r.messageText);
    r.status = status;
    return r;
}

// Must name the same file as the device path that the fixture and the child program pass to
// setPath.
inline std::string hostPath(const std::string& root) {
    return root + "/ipsm/windows/vantrelo.fil";
}

// The save journal beside the schedule file.
inline std::string journalPath(const std::string& root) {
    return hostPath(root) + ".jnl";
}

// Replaces any earlier journal but creates no directory, so write() has to run first on a fresh
// root. The lengths are stored unchecked.
inline void writeJournal(const std::string& root, std::int64_t before, std::int64_t after) {
    SaveJournalRecord journal{};
    std::copy(std::begin(kSaveJournalMagic), std::end(kSaveJournalMagic), journal.magic);
    journal.lengthBefore = before;
    journal.lengthAfter = after;
    std::ofstream(journalPath(root), std::ios::binary)
        .write(reinterpret_cast<const char*>(&journal), sizeof journal);
}

// The journal of a write that also put a record in place: `old` was at `index` before it.
inline void writeRewriteJournal(const std::string& root, std::int64_t before, std::int64_t after,
                                std::int64_t index, const ScheduleRecord& old) {
    RewriteJournalRecord journal{};
    std::copy(std::begin(kRewriteJournalMagic), std::end(kRewriteJournalMagic), journal.save.magic);
    journal.save.lengthBefore = before;
    journal.save.lengthAfter = after;
    journal.index = index;
    journal.before = old;
    std::ofstream(journalPath(root), std::ios::binary)
        .write(reinterpret_cast<const char*>(&journal), sizeof journal);
}

inline void write(const std::string& root, const std::vector<ScheduleRecord>& records,
                  size_t extraBytes = 0) {
    // Even an empty list leaves a file of zero bytes, which differs from a missing one.
    std::filesystem::create_directories(root + "/ipsm/windows");
    std::ofstream out(hostPath(root), std::ios::binary | std::ios::trunc);
    for (const auto& r : records) {
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // A torn tail: three records of 504 bytes and 100 extra make 1612 bytes.
    out << std::string(extraBytes, 'x');
}

inline std::vector<ScheduleRecord> read(const std::string& root) {
    std::ifstream in(hostPath(root), std::ios::binary);
    std::vector<ScheduleRecord> out;
    ScheduleRecord r;
    // A read that comes up short ends the loop, so a torn tail is dropped; a missing file gives an
    // empty list.
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) {
        out.push_back(r);
    }
    return out;
}

// Taken from the file, not from a table, so it shows what was really written, in file order.
inline std::vector<std::int32_t> statuses(const std::string& root) {
    std::vector<std::int32_t> out;
    for (const auto& r : read(root)) {
        out.push_back(r.status);
    }
    return out;
}

// The bytes `records` take in a schedule file.
inline std::string bytesOf(const std::vector<ScheduleRecord>& records) {
    return std::string(reinterpret_cast<const char*>(records.data()),
                       records.size() * sizeof(ScheduleRecord));
}

// The schedule file's bytes as they are ("" when it is missing).
inline std::string fileBytes(const std::string& root) {
    // Unlike read(), this keeps a torn tail.
    std::ifstream in(hostPath(root), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace schedule_files
