#include "schedule/schedule_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/controls.h"
#include "platform/files.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"

namespace {

constexpr long kRecordSize = static_cast<long>(sizeof(ScheduleRecord));

// Two fields hold the same text: equal up to their terminators. A field without one (a
// corrupt record) equals none.
template <size_t N>
bool sameText(const WCHAR (&a)[N], const WCHAR (&b)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
        if (!a[i]) {
            return true;
        }
    }
    return false;
}

template <size_t N>
bool terminated(const WCHAR (&units)[N]) {
    return std::find(units, units + N, WCHAR{0}) != units + N;
}

// A text that runs to the end of its field: the record was damaged, and what a cut would keep
// of it (the first 15 characters of a number) may be someone else's.
bool corrupt(const ScheduleRecord& r) {
    return !terminated(r.recipientName) || !terminated(r.recipientNumber) ||
           !terminated(r.dueStamp) || !terminated(r.messageText);
}

// A cell's text on the stack: a field cut inside its own room, or a number in decimal.
struct CellText {
    template <size_t N>
    explicit CellText(const WCHAR (&units)[N]) {
        lstrcpynW(text, units, static_cast<int>(N));
    }
    explicit CellText(std::int32_t value) { wnsprintfW(text, 12, u"%d", value); }
    WCHAR text[161];
};

void setCell(HWND table, int row, int column, LPWSTR text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = text;
    SendMessageW(table, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

long lengthOf(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    return std::ftell(file);
}

}  // namespace

ScheduleFile::~ScheduleFile() {
    closeStream();
}

void ScheduleFile::setPath(LPCWSTR newPath) {
    if (lstrlenW(newPath) <= 79) {
        lstrcpynW(path, newPath, 80);
        journal.setFor(path);
    }
}

FILE* ScheduleFile::openForAppend() {
    closeStream();
    if (!journal.applyTo(path)) {
        return nullptr;
    }
    stream = _wfopen(path, u"ab");
    if (!stream) {
        return nullptr;
    }
    // Every record goes to the file in one write, never split across buffer flushes.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    // A tail that is not a whole record (an older program's crash) would shift every record
    // appended after it: it goes now, as the next delete would drop it anyway.
    long length = lengthOf(stream);
    if (length > 0 && length % kRecordSize != 0 &&
        _fchsize(stream, length - length % kRecordSize) != 0) {
        closeStream();
    }
    return stream;
}

bool ScheduleFile::appendRecord(const ScheduleRecord& record) {
    if (!stream) {
        return false;
    }
    long before = lengthOf(stream);
    if (std::fwrite(&record, sizeof record, 1, stream) == 1) {
        return true;
    }
    if (before >= 0) {
        _fchsize(stream, before);  // no torn record stays behind
    }
    std::clearerr(stream);
    return false;
}

void ScheduleFile::closeStream() {
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
}

bool ScheduleFile::rewriteRecord(const PendingSend& pending) {
    if (!journal.applyTo(path)) {
        return false;
    }
    FILE* file = _wfopen(path, u"r+b");
    if (!file) {
        return false;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    long length = lengthOf(file);
    long at = static_cast<long>(pending.fileIndex) * kRecordSize;
    // Only a record that exists is written: nothing past the end, no gap of zeros.
    bool written = pending.fileIndex >= 0 && length >= 0 && at + kRecordSize <= length &&
                   std::fseek(file, at, SEEK_SET) == 0 &&
                   std::fwrite(&pending.record, sizeof pending.record, 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

std::int32_t ScheduleFile::locateRecord(const ScheduleRecord& wanted, std::int32_t hint) const {
    journal.applyTo(path);
    FILE* file = _wfopen(path, u"rb");
    if (!file) {
        return kUnreadable;
    }
    auto same = [&](const ScheduleRecord& r) {
        return r.status == wanted.status && sameText(r.recipientName, wanted.recipientName) &&
               sameText(r.recipientNumber, wanted.recipientNumber) &&
               sameText(r.dueStamp, wanted.dueStamp) && sameText(r.messageText, wanted.messageText);
    };
    ScheduleRecord record;
    std::int32_t found = kNotFound;
    if (hint >= 0 && std::fseek(file, static_cast<long>(hint) * kRecordSize, SEEK_SET) == 0 &&
        std::fread(&record, sizeof record, 1, file) == 1 && same(record)) {
        found = hint;
    }
    if (found == kNotFound && std::fseek(file, 0, SEEK_SET) == 0) {
        for (std::int32_t i = 0; std::fread(&record, sizeof record, 1, file) == 1; ++i) {
            if (same(record)) {
                found = i;
                break;
            }
        }
        if (found == kNotFound && std::ferror(file)) {
            found = kUnreadable;
        }
    }
    std::fclose(file);
    return found;
}

// The copy without the record is written to the temporary file and made durable first;
// then it takes the schedule file's place in one atomic rename. Whatever fails on the way,
// the schedule file is as it was.
int ScheduleFile::deleteRecord(std::int32_t index) {
    return rewriteWithout(index, nullptr, 0);
}

int ScheduleFile::replaceRecord(std::int32_t index, const ScheduleRecord* records, int count) {
    return count > 0 ? rewriteWithout(index, records, count) : 0;
}

int ScheduleFile::rewriteWithout(std::int32_t skipIndex, const ScheduleRecord* added,
                                 int addedCount) {
    if (!journal.applyTo(path)) {
        return 0;
    }
    DeleteFileW(kTemporaryPath);
    FILE* source = _wfopen(path, u"rb");
    if (!source) {
        return 0;
    }
    FILE* copy = _wfopen(kTemporaryPath, u"wb");
    if (!copy) {
        std::fclose(source);
        return 0;
    }
    bool written = true;
    ScheduleRecord record;
    for (std::int32_t i = 0; std::fread(&record, sizeof record, 1, source) == 1; ++i) {
        if (i != skipIndex && std::fwrite(&record, sizeof record, 1, copy) != 1) {
            written = false;
            break;
        }
    }
    bool readToEnd = std::feof(source) != 0;
    std::fclose(source);
    if (written && addedCount > 0) {
        written = std::fwrite(added, sizeof *added, static_cast<size_t>(addedCount), copy) ==
                  static_cast<size_t>(addedCount);
    }
    bool durable = std::fclose(copy) == 0;  // closing a written stream syncs it
    if (!written || !readToEnd || !durable ||
        !MoveFileExW(kTemporaryPath, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(kTemporaryPath);
        return 0;
    }
    return 1;
}

bool ScheduleFile::appendRecords(const ScheduleRecord* records, int count) {
    if (count <= 0 || !openForAppend()) {
        closeStream();
        return false;
    }
    long before = lengthOf(stream);
    // The journal is on the disk before the first record and goes once the last is: whatever
    // ends the program in between, the next open cuts the file back to where the save began.
    // One write of all of them on the unbuffered stream; a save that fails (a full disk, the
    // file-size limit) is cut back at once.
    bool landed = before >= 0 && journal.begin(before, before + count * kRecordSize) &&
                  std::fwrite(records, sizeof *records, static_cast<size_t>(count), stream) ==
                      static_cast<size_t>(count) &&
                  _fcommit(stream) == 0 && journal.end();
    if (!landed && before >= 0) {
        std::clearerr(stream);
        if (_fchsize(stream, before) == 0 && _fcommit(stream) == 0) {
            journal.end();  // kept otherwise: the next open cuts the file back
        }
    }
    closeStream();
    return landed;
}

void ScheduleFile::loadTable(HWND table) {
    journal.applyTo(path);
    FILE* file = _wfopen(path, u"rb");
    if (!file) {
        return;
    }
    SendMessageW(table, LVM_DELETEALLITEMS, 0, 0);
    std::vector<PendingSend> newlyCorrupt;
    ScheduleRecord record;
    for (int i = 0; std::fread(&record, sizeof record, 1, file) == 1; ++i) {
        bool isCorrupt = corrupt(record);
        CellText message(record.messageText);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_STATE;
        item.iItem = i;  // the table was emptied: each row goes at the end
        item.pszText = message.text;
        int row = static_cast<int>(
            SendMessageW(table, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        setCell(table, row, 1, CellText(record.dueStamp).text);
        setCell(table, row, 2, CellText(record.recipientName).text);
        setCell(table, row, 3, CellText(record.recipientNumber).text);
        setCell(table, row, 4, CellText(i).text);
        setCell(table, row, 5, CellText(isCorrupt ? kStatusFailed : record.status).text);
        if (isCorrupt && record.status != kStatusFailed) {
            record.status = kStatusFailed;
            newlyCorrupt.push_back({record, i});
        }
    }
    std::fclose(file);
    // Marked in the file, so that it is named once, and no older program sends it either.
    for (const PendingSend& found : newlyCorrupt) {
        bool marked = rewriteRecord(found);
        WCHAR line[224];
        wnsprintfW(line, 224,
                   marked ? u"schedule record %d is corrupt (a text runs to the end of its field "
                            u"without a terminator): it is not sent, and it is marked failed"
                          : u"schedule record %d is corrupt (a text runs to the end of its field "
                            u"without a terminator): it is not sent, and shows as failed",
                   found.fileIndex);
        OutputDebugStringW(line);
    }
}
