// The schedule table: the main screen's copy of the schedule file, one typed row per record
// in file order, each with its index in the file. It is read from the file in one pass and
// then follows every change the program makes to the file in place; the main list draws its
// rows in view from it, and the Dispatcher scans its due minutes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "schedule/due_minute.h"
#include "schedule/packed_record.h"
#include "schedule/schedule_file.h"

// The table's columns, as the main list names its cells.
enum class ScheduleColumn : int {
    Message,
    DueStamp,
    RecipientName,
    RecipientNumber,
    FileIndex,
    Status,
};
constexpr int kScheduleColumns = static_cast<int>(ScheduleColumn::Status) + 1;

class ScheduleTable {
  public:
    explicit ScheduleTable(ScheduleFile& file) : file_(file) {}
    ScheduleTable(const ScheduleTable&) = delete;
    ScheduleTable& operator=(const ScheduleTable&) = delete;

    ScheduleFile& file() { return file_; }
    const ScheduleFile& file() const { return file_; }

    // Replaces every row by the file's whole records, read in one pass; a file that cannot
    // be opened leaves the rows as they are (false). A corrupt record (a text that runs to
    // the end of its field without a terminator) shows as failed and is never sent: it is
    // marked failed in the file, and the device log names its index when it is.
    bool load();
    void clear();

    int count() const { return static_cast<int>(rows_.size()); }
    std::int32_t status(int row) const { return rows_[static_cast<size_t>(row)].status; }
    std::int32_t fileIndex(int row) const { return rows_[static_cast<size_t>(row)].fileIndex; }
    DueMinute dueMinute(int row) const { return due_[static_cast<size_t>(row)]; }
    RecordId recordId(int row) const;
    // The row's repeat rule, read without unpacking its record.
    RepeatRule repeatRule(int row) const;
    // The row holding the record with this id; -1 when none does (or the id is none).
    int rowOfRecordId(RecordId id) const;
    // An id no row holds, never kNoRecordId, for a record about to be written.
    RecordId newRecordId() const;
    // The row's record as the file holds it: its texts with zeros behind them, and the bytes
    // the format leaves free as they were read.
    ScheduleRecord record(int row) const;
    // A cell's text, at most `room` characters and a terminator: the texts as the record
    // holds them, the index and the status in decimal.
    void cellText(int row, ScheduleColumn column, WCHAR* text, int room) const;
    // The first pending row whose due minute lies within [first, last]; -1 when none does.
    int firstDue(DueMinute first, DueMinute last) const;

    // Each change goes to the file first, and the table follows only what the file took;
    // when the file turns out to have been changed behind the table, the table is read anew.
    // True when the file took the change.
    bool deleteRecord(int row);
    // Removes the record at `index` (its row while the table is in step with the file) and
    // appends `records`, in one step of the file.
    bool replaceRecord(std::int32_t index, const ScheduleRecord* records, int count);
    bool appendRecords(const ScheduleRecord* records, int count);
    // Removes the records at `indexes` and appends `records` (none for a delete), in one step
    // of the file.
    bool replaceRecords(std::vector<std::int32_t> indexes, const ScheduleRecord* records,
                        int count);
    // Writes `marked` over the record of `row` (at `marked.fileIndex` in the file) and appends
    // `added`, in one step of the file. The row takes the marks `marked` carries in the free
    // bytes; its status is the Dispatcher's to show.
    bool rewriteAndAppend(int row, const PendingSend& marked, const ScheduleRecord& added);
    // The file holds `status` for the row now (the Dispatcher wrote it): the table shows it.
    void setStatus(int row, std::int32_t status) {
        rows_[static_cast<size_t>(row)].status = status;
    }

  private:
    struct Row {
        std::uint32_t texts;  // the offset of its packed texts
        PackedLayout layout;
        std::int32_t status;
        std::int32_t fileIndex;
    };
    friend class ScheduleTableLoader;

    // Adds a row for `record` at the end; false when it is corrupt.
    bool add(const ScheduleRecord& record, std::int32_t fileIndex);
    void removeRow(int row);
    // Room for `bytes` of packed texts, the ones there kept.
    void reserveTexts(size_t bytes);
    // Drops the packed texts no row refers to any more, once they are many.
    void compactTexts();
    bool inStepWithFile() const { return file_.recordCount() == count(); }

    ScheduleFile& file_;
    // Apart from the rows, so that a scan for due rows reads nothing else.
    std::vector<DueMinute> due_;
    std::vector<Row> rows_;
    // The rows' packed texts, one row's after another's in row order; new bytes of it are
    // never touched before they are written.
    std::unique_ptr<unsigned char[]> texts_;
    size_t textBytes_ = 0;
    size_t textRoom_ = 0;
    size_t unusedTextBytes_ = 0;
};
