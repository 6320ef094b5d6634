// The schedule file: a flat sequence of 504-byte records, the program's only stored state.
#pragma once

#include <cstdio>

#include "schedule/save_journal.h"
#include "schedule/schedule_record.h"

// What reads the whole file: told first how many whole records its length holds, then handed
// those records in file order, many at a time.
class ScheduleReader {
  public:
    virtual void begin(std::int32_t records) = 0;
    virtual void take(const ScheduleRecord* records, int count) = 0;

  protected:
    ~ScheduleReader() = default;
};

class ScheduleFile {
  public:
    ScheduleFile() = default;
    // Leaves the file alone; an append run still open is closed.
    virtual ~ScheduleFile();
    ScheduleFile(const ScheduleFile&) = delete;
    ScheduleFile& operator=(const ScheduleFile&) = delete;

    // A path of at most 79 characters replaces the stored one; a longer one is refused. The
    // save journal lives beside the file.
    void setPath(LPCWSTR path);
    // Opens the file for appending (created when missing); null when that fails.
    FILE* openForAppend();
    // Writes one whole record at the end, or nothing at all: a write cut short is undone.
    bool appendRecord(const ScheduleRecord& record);
    void closeStream();
    // Writes the record in place at its index; an index past the last record writes nothing.
    // True when the record was written and made durable.
    bool rewriteRecord(const PendingSend& pending);
    // The index of the record whose texts and status equal `record`'s, trying `hint` first;
    // kNotFound when there is none, kUnreadable when the file cannot be read.
    std::int32_t locateRecord(const ScheduleRecord& record, std::int32_t hint) const;
    static constexpr std::int32_t kNotFound = -1;
    static constexpr std::int32_t kUnreadable = -2;
    // 1 when the file now holds every record but the one at `index` (an index that matches
    // none keeps them all); 0 when that could not be done, and then the file is as it was.
    int deleteRecord(std::int32_t index);
    // Appends `count` records at the end in one write, or none of them: a write cut short is
    // undone, and the records already in the file are never touched. A rollback journal
    // beside the file makes this hold whatever ends the program: the next open undoes a save
    // that did not finish. True when all landed.
    bool appendRecords(const ScheduleRecord* records, int count);
    // Removes the record at `index` and appends `records` at the end in one step: the new
    // file is built beside the old one and takes its place by an atomic rename, so the file
    // is either as it was or holds the whole change. 1 on success, 0 when the file is as it
    // was (an index that matches no record removes nothing).
    int replaceRecord(std::int32_t index, const ScheduleRecord* records, int count);
    // The same for several records: those at `indexes` (in any order; one that matches no
    // record removes nothing) go, and `records` (none, for a delete) come at the end.
    int replaceRecords(const std::int32_t* indexes, int indexCount, const ScheduleRecord* records,
                       int count);
    // Writes `rewritten` in place at its index and appends `added` at the end in one step:
    // the journal holds the record as it was as well as the length, so whatever ends the
    // program on the way the next open finds the file as it was or with the whole change.
    // True when all of it landed; false, with the file as it was, otherwise (an index that
    // matches no record writes nothing).
    bool rewriteAndAppend(const PendingSend& rewritten, const ScheduleRecord* added, int count);
    // Hands every whole record to `reader` in one pass of large reads (a torn tail is left
    // out); false, with nothing handed, when the file cannot be opened.
    bool readRecords(ScheduleReader& reader) const;
    // The number of whole records the file holds; -1 when it cannot be read.
    std::int32_t recordCount() const;

    static constexpr WCHAR kTemporaryPath[] = u"\\ipsm\\windows\\smstmp00.fil";

  private:
    // The file without the records at `skip`, followed by `added`, copied in large blocks
    // to the temporary file and renamed over the schedule file.
    int rewriteWithout(const std::int32_t* skip, int skipCount, const ScheduleRecord* added,
                       int addedCount);

    WCHAR path[80] = {};
    FILE* stream = nullptr;
    // Every operation applies a journal left behind before it opens the file; while one
    // stays, nothing writes the file.
    SaveJournal journal;
};
