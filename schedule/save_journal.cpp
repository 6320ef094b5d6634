#include "schedule/save_journal.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"
#include "schedule/schedule_record.h"

namespace {

constexpr std::int64_t kRecordSize = sizeof(ScheduleRecord);

// What a journal written by begin() holds: whole records before, and more of them after.
bool wellFormed(const SaveJournalRecord& r) {
    return std::memcmp(r.magic, kSaveJournalMagic, sizeof r.magic) == 0 && r.lengthBefore >= 0 &&
           r.lengthAfter > r.lengthBefore && r.lengthBefore % kRecordSize == 0 &&
           (r.lengthAfter - r.lengthBefore) % kRecordSize == 0;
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
    FILE* out = _wfopen(path, u"wb");
    if (!out) {
        return false;
    }
    bool written = std::fwrite(&record, sizeof record, 1, out) == 1;
    return std::fclose(out) == 0 && written;  // the close syncs the journal and its name
}

bool SaveJournal::end() const {
    return DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool SaveJournal::applyTo(LPCWSTR schedulePath) const {
    FILE* in = _wfopen(path, u"rb");
    if (!in) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    SaveJournalRecord record{};
    bool whole = std::fread(&record, sizeof record, 1, in) == 1 && std::fgetc(in) == EOF;
    std::fclose(in);
    if (!whole || !wellFormed(record)) {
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
    bool settled = std::fseek(file, 0, SEEK_END) == 0;
    long length = settled ? std::ftell(file) : -1;
    bool cutBack = length > record.lengthBefore && length <= record.lengthAfter;
    if (cutBack) {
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
    return end();
}
