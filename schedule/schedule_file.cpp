#include "schedule/schedule_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"

namespace {

constexpr long kRecordSize = static_cast<long>(sizeof(ScheduleRecord));

// Records read at a time: a quarter of a megabyte, few reads for a long file, and a whole
// number of pages, so that each read goes straight into the chunk.
constexpr size_t kRecordsPerRead = 512;
// Bytes copied at a time when the file is rewritten.
constexpr long kCopyBlock = 256 * 1024;

// A write on an unbuffered stream that the file takes nothing of (a file at its size limit)
// can come back counted whole: the stream's error flag is what tells.
bool wroteAll(size_t written, size_t wanted, FILE* stream) {
    return written == wanted && !std::ferror(stream);
}

long lengthOf(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    return std::ftell(file);
}

// Copies the next `count` bytes of `from` to `to` through `block` (kCopyBlock bytes), a read
// and a write a block; false when fewer were read or written.
bool copyBytes(FILE* from, FILE* to, long count, char* block) {
    while (count > 0) {
        size_t size = static_cast<size_t>(std::min(count, kCopyBlock));
        if (std::fread(block, 1, size, from) != size || std::fwrite(block, 1, size, to) != size) {
            return false;
        }
        count -= static_cast<long>(size);
    }
    return true;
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
    if (wroteAll(std::fwrite(&record, sizeof record, 1, stream), 1, stream)) {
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
                   wroteAll(std::fwrite(&pending.record, sizeof pending.record, 1, file), 1, file);
    return std::fclose(file) == 0 && written;
}

std::int32_t ScheduleFile::locateRecord(const ScheduleRecord& wanted, std::int32_t hint) const {
    journal.applyTo(path);
    FILE* file = _wfopen(path, u"rb");
    if (!file) {
        return kUnreadable;
    }
    auto same = [&](const ScheduleRecord& r) {
        return r.status == wanted.status && sameTexts(r, wanted);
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
    return rewriteWithout(&index, 1, nullptr, 0);
}

int ScheduleFile::replaceRecord(std::int32_t index, const ScheduleRecord* records, int count) {
    return count > 0 ? rewriteWithout(&index, 1, records, count) : 0;
}

int ScheduleFile::replaceRecords(const std::int32_t* indexes, int indexCount,
                                 const ScheduleRecord* records, int count) {
    return indexCount > 0 || count > 0 ? rewriteWithout(indexes, indexCount, records, count) : 0;
}

int ScheduleFile::rewriteWithout(const std::int32_t* skip, int skipCount,
                                 const ScheduleRecord* added, int addedCount) {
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
    long length = lengthOf(source);
    long whole = length - length % kRecordSize;  // a torn tail is not copied
    std::vector<std::int32_t> skipped(skip, skip + std::max(skipCount, 0));
    std::sort(skipped.begin(), skipped.end());
    std::unique_ptr<char[]> block(new char[kCopyBlock]);
    // The runs of records between the skipped ones, each copied as one.
    bool written = length >= 0;
    long from = 0;
    for (size_t i = 0; written && i <= skipped.size(); ++i) {
        long to = whole;
        if (i < skipped.size()) {
            long at = static_cast<long>(skipped[i]) * kRecordSize;
            if (skipped[i] < 0 || at + kRecordSize > whole || at < from) {
                continue;  // no record there, or one skipped already
            }
            to = at;
        }
        written = std::fseek(source, from, SEEK_SET) == 0 &&
                  copyBytes(source, copy, to - from, block.get());
        from = to + kRecordSize;
    }
    std::fclose(source);
    if (written && addedCount > 0) {
        written = std::fwrite(added, sizeof *added, static_cast<size_t>(addedCount), copy) ==
                  static_cast<size_t>(addedCount);
    }
    written = written && std::fflush(copy) == 0 && !std::ferror(copy);
    bool durable = std::fclose(copy) == 0;  // closing a written stream syncs it
    if (!written || !durable || !MoveFileExW(kTemporaryPath, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(kTemporaryPath);
        return 0;
    }
    return 1;
}

// The journal is on the disk before anything is written; the appended records come first,
// then the record in place, and the journal goes once both are on the disk. A write that
// fails puts the record back and cuts the file back at once; when even that fails, the
// journal stays for the next open to do it.
bool ScheduleFile::rewriteAndAppend(const PendingSend& rewritten, const ScheduleRecord* added,
                                    int count) {
    closeStream();
    if (count <= 0 || !journal.applyTo(path)) {
        return false;
    }
    // The record as it is goes into the journal: read in one go through a stream of its
    // own, since the unbuffered one that writes would read it a byte at a time.
    long at = static_cast<long>(rewritten.fileIndex) * kRecordSize;
    ScheduleRecord old;
    FILE* in = rewritten.fileIndex >= 0 ? _wfopen(path, u"rb") : nullptr;
    bool read = in && std::fseek(in, at, SEEK_SET) == 0 && std::fread(&old, sizeof old, 1, in) == 1;
    if (in) {
        std::fclose(in);
    }
    FILE* file = read ? _wfopen(path, u"r+b") : nullptr;
    if (!file) {
        return false;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    long length = lengthOf(file);
    long before = length - length % kRecordSize;
    bool ready = length >= 0 && at + kRecordSize <= before &&
                 (before == length || _fchsize(file, before) == 0);
    if (!ready || !journal.begin(before, before + count * kRecordSize, rewritten.fileIndex, old)) {
        std::fclose(file);
        return false;
    }
    bool landed =
        std::fseek(file, before, SEEK_SET) == 0 &&
        wroteAll(std::fwrite(added, sizeof *added, static_cast<size_t>(count), file),
                 static_cast<size_t>(count), file) &&
        _fcommit(file) == 0 && std::fseek(file, at, SEEK_SET) == 0 &&
        wroteAll(std::fwrite(&rewritten.record, sizeof rewritten.record, 1, file), 1, file) &&
        _fcommit(file) == 0 && journal.end();
    if (!landed) {
        std::clearerr(file);
        if (std::fseek(file, at, SEEK_SET) == 0 &&
            wroteAll(std::fwrite(&old, sizeof old, 1, file), 1, file) &&
            _fchsize(file, before) == 0 && _fcommit(file) == 0) {
            journal.end();
        }
    }
    return std::fclose(file) == 0 && landed;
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
    bool landed =
        before >= 0 && journal.begin(before, before + count * kRecordSize) &&
        wroteAll(std::fwrite(records, sizeof *records, static_cast<size_t>(count), stream),
                 static_cast<size_t>(count), stream) &&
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

bool ScheduleFile::readRecords(ScheduleReader& reader) const {
    journal.applyTo(path);
    FILE* file = _wfopen(path, u"rb");
    if (!file) {
        return false;
    }
    long length = lengthOf(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    reader.begin(static_cast<std::int32_t>(length / kRecordSize));
    std::unique_ptr<ScheduleRecord[]> chunk(new ScheduleRecord[kRecordsPerRead]);
    for (;;) {
        size_t n = std::fread(chunk.get(), sizeof(ScheduleRecord), kRecordsPerRead, file);
        if (n > 0) {
            reader.take(chunk.get(), static_cast<int>(n));
        }
        if (n < kRecordsPerRead) {
            break;
        }
    }
    std::fclose(file);
    return true;
}

std::int32_t ScheduleFile::recordCount() const {
    journal.applyTo(path);
    FILE* file = _wfopen(path, u"rb");
    if (!file) {
        return -1;
    }
    long length = lengthOf(file);
    std::fclose(file);
    return length < 0 ? -1 : static_cast<std::int32_t>(length / kRecordSize);
}
