// The rollback journal of a save: the schedule file's length before the append and the
// length the append gives, on the disk before the first record and removed once the records
// are. A save that did not finish (the program killed, the power gone, a write the kernel
// stopped half way) leaves it behind, and the next open cuts the file back to where the save
// began. Older programs know only the schedule file and the temporary file: they leave the
// journal alone.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SaveJournalRecord {
    char magic[8];
    std::int64_t lengthBefore;
    std::int64_t lengthAfter;
};

static_assert(sizeof(SaveJournalRecord) == 24);

constexpr char kSaveJournalMagic[8] = "VTSAVE1";

class SaveJournal {
  public:
    // The journal of the schedule file at `schedulePath`: beside it, its name with ".jnl"
    // added, so no other file of the device is ever taken for it.
    void setFor(LPCWSTR schedulePath);
    // Writes the journal of an append from `before` to `after` bytes and makes it durable.
    bool begin(std::int64_t before, std::int64_t after) const;
    // Removes it; true when no journal is left.
    bool end() const;
    // A journal left behind by a save that did not finish cuts the schedule file back to its
    // length before that save, while the file's length still lies between the two: one of
    // any other length has been changed since by a program that keeps no journal, and is
    // left as it is. The journal goes once the file is settled. True when no journal is left;
    // false when one stays (the file could not be cut back, or the journal cannot be read or
    // removed): then nothing may write the file, since a write would mix the unfinished save
    // with what follows it, and the next open tries again.
    bool applyTo(LPCWSTR schedulePath) const;

    static constexpr int kPathRoom = 84;  // a schedule path of 79 characters, ".jnl", zero

  private:
    WCHAR path[kPathRoom] = {};
};
