/*
 * Writes, removes and plays back the small file that lets an unfinished save be undone. A save
 * calls begin before it touches the schedule file and end once its records are on the disk;
 * applyTo runs before the file is used again and acts on a journal still there. Its size and magic
 * tell a plain append from one that also overwrote a record, and the schedule file's present
 * length decides what is undone.
 */
#include "schedule/save_journal.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "schedule/schedule_record.h"

namespace {

constexpr std::int64_t kRecordSize = sizeof(ScheduleRecord);

// The lengths a journal written by begin() holds: whole records before, and more after.
bool wellFormed(const SaveJournalRecord& r) {
    // With records of 504 bytes, 1008 before and 1512 after pass; 1008 and 1300 do not, nor do two
    // equal lengths.
    return r.lengthBefore >= 0 && r.lengthAfter > r.lengthBefore &&
           r.lengthBefore % kRecordSize == 0 && (r.lengthAfter - r.lengthBefore) % kRecordSize == 0;
}

bool magicIs(const SaveJournalRecord& r, const char (&magic)[8]) {
    return std::memcmp(r.magic, magic, sizeof r.magic) == 0;
}

// A journal of an append that also wrote a record the file held before it, in its whole size.
bool rewritesARecord(const RewriteJournalRecord& r, size_t size) {
    // The record must lie wholly within the old length: with 1008 bytes before, indexes 0 and 1
    // pass and 2 does not, since its bytes would belong to the appended part.
    return size == sizeof r && magicIs(r.save, kRewriteJournalMagic) && r.index >= 0 &&
           (r.index + 1) * kRecordSize <= r.save.lengthBefore;
}

void logLength(LPCWSTR format, std::int64_t length) {
    WCHAR line[256];
    wnsprintfW(line, 256, format, static_cast<int>(length));
    OutputDebugStringW(line);
}

}  // namespace

void SaveJournal::setFor(LPCWSTR schedulePath) {
    int length = lstrlenW(schedulePath);
    path[0] = 0;
    // Leaves room for the four characters of the ending and the zero: 79 characters pass, 80 leave
    // the path empty.
    if (length > 0 && length + 4 < kPathRoom) {
        lstrcpynW(path, schedulePath, kPathRoom);
        lstrcpynW(path + length, u".jnl", kPathRoom - length);
    }
}

bool SaveJournal::begin(std::int64_t before, std::int64_t after) const {
    SaveJournalRecord record{};
    std::memcpy(record.magic, kSaveJournalMagic, sizeof record.magic);
    record.lengthBefore = before;
    record.lengthAfter = after;
    return write(&record, sizeof record);
}

bool SaveJournal::begin(std::int64_t before, std::int64_t after, std::int64_t index,
                        const ScheduleRecord& old) const {
    RewriteJournalRecord record{};
    std::memcpy(record.save.magic, kRewriteJournalMagic, sizeof record.save.magic);
    record.save.lengthBefore = before;
    record.save.lengthAfter = after;
    record.index = index;
    record.before = old;
    return write(&record, sizeof record);
}

bool SaveJournal::write(const void* record, size_t size) const {
    FILE* out = _wfopen(path, u"wb");
    if (!out) {
        return false;
    }
    bool written = std::fwrite(record, size, 1, out) == 1;
    // fclose stands first so that the stream is closed after a failed write too. What a broken
    // write leaves behind is short, and applyTo removes it as not whole.
    return std::fclose(out) == 0 && written;  // the close syncs the journal and its name
}

bool SaveJournal::end() const {
    // A journal already gone counts as removed, so a second call does no harm.
    return DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool SaveJournal::applyTo(LPCWSTR schedulePath) const {
    FILE* in = _wfopen(path, u"rb");
    if (!in) {
        // No journal is the usual case and lets the caller go on; one that exists but cannot be
        // opened stops it from writing.
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    RewriteJournalRecord journal{};
    // Reads up to the larger kind: a plain journal gives 24 bytes and leaves the rest zero, one
    // with a record gives 536. A byte beyond that makes it not whole.
    size_t size = std::fread(&journal, 1, sizeof journal, in);
    bool whole = std::fgetc(in) == EOF;
    std::fclose(in);
    const SaveJournalRecord& record = journal.save;
    bool rewrites = rewritesARecord(journal, size);
    whole = whole && wellFormed(record) &&
            (rewrites || (size == sizeof record && magicIs(record, kSaveJournalMagic)));
    if (!whole) {
        // The journal is on the disk before the first record of its save: one that is not
        // whole had no record behind it.
        OutputDebugStringW(
            u"a save journal that is not whole is removed; the schedule file is left as it is");
        return end();
    }
    FILE* file = _wfopen(schedulePath, u"r+b");
    if (!file) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            return false;
        }
        OutputDebugStringW(
            u"a save that did not finish left its journal, but the schedule file is gone since; "
            u"the journal is removed");
        return end();
    }
    // Unbuffered, so that the record put back has left the stream when _fcommit is called.
    std::setvbuf(file, nullptr, _IONBF, 0);
    bool settled = std::fseek(file, 0, SEEK_END) == 0;
    long length = settled ? std::ftell(file) : -1;
    // With 1008 before and 2016 after, lengths of 1300 and 2016 are cut back. The full length
    // counts too, because a journal still there means the save never reached its end. A length of
    // 2520 is left alone, and a failed ftell gives -1, which matches neither test.
    bool cutBack = length > record.lengthBefore && length <= record.lengthAfter;
    bool putBack = rewrites && (cutBack || length == record.lengthBefore);
    if (putBack) {
        // The old record goes back before the cut. If this fails, the cut is skipped and the
        // journal stays, so the next call finds the same state and repeats both steps.
        settled = std::fseek(file, static_cast<long>(journal.index * kRecordSize), SEEK_SET) == 0 &&
                  std::fwrite(&journal.before, sizeof journal.before, 1, file) == 1 &&
                  _fcommit(file) == 0;
    }
    if (cutBack && settled) {
        settled = _fchsize(file, static_cast<long>(record.lengthBefore)) == 0;
    }
    settled = std::fclose(file) == 0 && settled && length >= 0;  // the close syncs the cut
    if (!settled) {
        return false;
    }
    if (cutBack) {
        logLength(
            u"a save that did not finish is undone: the schedule file is cut back to the "
            u"%d bytes it held before it",
            record.lengthBefore);
    } else if (length != record.lengthBefore) {
        logLength(
            u"a save that did not finish left its journal, but a program that keeps none "
            u"has changed the schedule file since (%d bytes now): it is left as it is",
            length);
    }
    if (putBack) {
        logLength(u"record %d of the schedule file holds again what it held before that save",
                  journal.index);
    }
    // The journal goes last: if the program stops before this, the next call undoes the save again
    // with the same result.
    return end();
}
