// The rollback journal of a save: the schedule file's length before the append and the
// length the append gives, on the disk before the first record and removed once the records
// are. A save that did not finish (the program killed, the power gone, a write the kernel
// stopped half way) leaves it behind, and the next open cuts the file back to where the save
// began. A save that also writes one record in place (a repeating message's next occurrence
// appended as its record is marked) keeps that record's bytes from before in its journal
// too, and the next open puts them back. Older programs know only the schedule file and the
// temporary file: they leave the journal alone.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "schedule/schedule_record.h"

struct SaveJournalRecord {
    char magic[8];
    std::int64_t lengthBefore;
    std::int64_t lengthAfter;
};

static_assert(sizeof(SaveJournalRecord) == 24);

// The journal of a save that writes a record in place as well: where, and what it held.
struct RewriteJournalRecord {
    SaveJournalRecord save;
    std::int64_t index;
    ScheduleRecord before;
};

static_assert(sizeof(RewriteJournalRecord) == 536);

constexpr char kSaveJournalMagic[8] = "VTSAVE1";
constexpr char kRewriteJournalMagic[8] = "VTSAVE2";

class SaveJournal {
  public:
    // The journal of the schedule file at `schedulePath`: beside it, its name with ".jnl"
    // added, so no other file of the device is ever taken for it.
    void setFor(LPCWSTR schedulePath);
    // Writes the journal of an append from `before` to `after` bytes and makes it durable.
    bool begin(std::int64_t before, std::int64_t after) const;
    // The same for an append that also overwrites the record at `index`, which holds `old`.
    bool begin(std::int64_t before, std::int64_t after, std::int64_t index,
               const ScheduleRecord& old) const;
    // Removes it; true when no journal is left.
    bool end() const;
    // A journal left behind by a save that did not finish cuts the schedule file back to its
    // length before that save, while the file's length still lies between the two: one of
    // any other length has been changed since by a program that keeps no journal, and is
    // left as it is. A record the save wrote in place gets its bytes from before back, while
    // the length lies between the two or is still the one before. The journal goes once the
    // file is settled. True when no journal is left;
    // false when one stays (the file could not be cut back, or the journal cannot be read or
    // removed): then nothing may write the file, since a write would mix the unfinished save
    // with what follows it, and the next open tries again.
    bool applyTo(LPCWSTR schedulePath) const;

    static constexpr int kPathRoom = 84;  // a schedule path of 79 characters, ".jnl", zero

  private:
    bool write(const void* record, size_t size) const;

    WCHAR path[kPathRoom] = {};
};
