/*
 * Turns the map of send extras into one checksummed block of bytes and back, and keeps that block
 * on the device. On the way out, encodeSendExtras builds each field as a string first, since its
 * size is written before its bytes, and writeSendExtras renames a finished temporary file over the
 * store. On the way in, readSendExtras loads the file up to a size limit, the checksum is compared
 * before an entry is parsed, and a bounded Reader hands out the numbers. A fault anywhere empties
 * the whole map. Encoder and decoder must stay in step, down to the order of the fields.
 */
#include "schedule/send_extras_file.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"

namespace {

constexpr char kMagic[8] = {'V', 'T', 'S', 'E', 'N', 'D', 'X', '1'};
constexpr std::uint16_t kRetryTag = 1;
constexpr std::uint16_t kPartsTag = 2;
constexpr std::uint16_t kReasonTag = 3;
constexpr std::uint16_t kReceiptsTag = 4;
// takeField accepts these two fields at exactly these sizes, so a further value needs a tag of its
// own rather than a longer field.
constexpr std::size_t kRetrySize = 2 + 8;
constexpr std::size_t kPartsSize = 2 + 2;
// More than a schedule of many thousand records keeps; a larger file is not this store.
constexpr std::size_t kMostBytes = 16 * 1024 * 1024;

// Entry i is what eight shift steps make of the byte i, worked out at compile time. For i = 128,
// seven shifts leave 1, and the eighth shifts that out and leaves 0xEDB88320.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}();

// The register starts as all ones, so that leading zero bytes count too, and is inverted at the
// end; no bytes at all give 0.
std::uint32_t crc32(const char* bytes, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = kCrcTable[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Low byte first: 0x0102 in 2 bytes goes out as 02 01. Higher bits that do not fit in `bytes` are
// dropped, so the caller has to pass a value in range.
void put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The size is written in 16 bits, so `bytes` may be at most 65535 long.
void putField(std::string& out, std::uint16_t tag, const std::string& bytes) {
    put(out, tag, 2);
    put(out, bytes.size(), 2);
    out += bytes;
}

// Reads little-endian numbers from the front of a range, and says when it ran out.
class Reader {
  public:
    Reader(const char* at, std::size_t size) : at_(at), left_(size) {}
    // When too little is left, neither the value nor the position changes. The step through
    // unsigned char matters: where char is signed, a byte of 0x80 or more would otherwise be
    // negative and set all the higher bits.
    bool take(std::uint64_t& value, int bytes) {
        if (left_ < static_cast<std::size_t>(bytes)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= std::uint64_t{static_cast<unsigned char>(at_[i])} << (8 * i);
        }
        at_ += bytes;
        left_ -= static_cast<std::size_t>(bytes);
        return true;
    }
    bool take(std::string& bytes, std::size_t size) {
        if (left_ < size) {
            return false;
        }
        bytes.assign(at_, size);
        at_ += size;
        left_ -= size;
        return true;
    }
    std::size_t left() const { return left_; }

  private:
    // Borrowed, not copied: the bytes must outlive the Reader.
    const char* at_;
    std::size_t left_;
};

// Writes no length and no terminator; the field's size, or the length receiptsBytes puts in front,
// tells where the text ends.
std::string reasonBytes(const std::u16string& reason) {
    std::string out;
    for (char16_t c : reason) {
        put(out, c, 2);
    }
    return out;
}

// The two lists run in parallel, so `reported` needs an entry for each gateway id. An id's length
// counts UTF-16 units, not bytes: "AB" is written as the length 2 and then 4 bytes.
std::string receiptsBytes(const AwaitedReceipts& receipts) {
    std::string out;
    put(out, receipts.gatewayIds.size(), 2);
    for (std::size_t i = 0; i < receipts.gatewayIds.size(); ++i) {
        put(out, receipts.reported[i], 2);
        put(out, receipts.gatewayIds[i].size(), 2);
        out += reasonBytes(receipts.gatewayIds[i]);
    }
    return out;
}

// May leave `receipts` half filled when it returns false; that does no harm, as the failure makes
// decodeSendExtras clear the whole map.
bool takeReceipts(Reader& field, AwaitedReceipts& receipts) {
    std::uint64_t count = 0;
    if (!field.take(count, 2) || count == 0 || count > SMS_MAX_MESSAGE_PARTS) {
        return false;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t reported = 0, length = 0, unit = 0;
        if (!field.take(reported, 2) || reported > SMS_NOT_DELIVERED || !field.take(length, 2) ||
            length >= SMS_MAX_GATEWAY_ID_LENGTH) {
            return false;
        }
        std::u16string id;
        for (std::uint64_t k = 0; k < length; ++k) {
            if (!field.take(unit, 2) || unit == 0) {
                return false;
            }
            id.push_back(static_cast<char16_t>(unit));
        }
        receipts.gatewayIds.push_back(id);
        receipts.reported.push_back(static_cast<DWORD>(reported));
    }
    // Bytes after the last id mean that the count and the field's size disagree.
    return field.left() == 0;
}

// One field of an entry into `extras`; false for a known field that is not well formed.
bool takeField(std::uint16_t tag, const std::string& bytes, SendExtras& extras) {
    Reader field(bytes.data(), bytes.size());
    std::uint64_t a = 0, b = 0;
    switch (tag) {
        case kRetryTag: {
            if (bytes.size() != kRetrySize || extras.retry) {
                return false;
            }
            // These two reads cannot fail, the size having been checked above.
            field.take(a, 2);
            field.take(b, 8);
            if (a == 0) {
                return false;  // a retry follows a failed try
            }
            RetryState& retry = extras.retry.emplace(RetryState{});
            retry.triesMade = static_cast<int>(a);
            retry.nextTry = static_cast<LocalSeconds>(b);
            return true;
        }
        // Needs the retry already read, because its numbers are stored inside that retry. That is
        // why encodeSendExtras writes the retry first.
        case kPartsTag:
            if (bytes.size() != kPartsSize || !extras.retry) {
                return false;
            }
            field.take(a, 2);
            field.take(b, 2);
            extras.retry->partsSent = {static_cast<WORD>(a), static_cast<WORD>(b)};
            return true;
        case kReasonTag:
            if (bytes.size() % 2 || bytes.size() / 2 > kFailureReasonRoom ||
                !extras.failureReason.empty()) {
                return false;
            }
            // Ends when no whole unit is left, which is exactly at the field's end, since an odd
            // size was refused.
            while (field.take(a, 2)) {
                if (a == 0) {
                    return false;
                }
                extras.failureReason.push_back(static_cast<char16_t>(a));
            }
            return true;
        case kReceiptsTag:
            // The test comes before emplace, which would otherwise throw away the receipts of an
            // earlier field.
            return !extras.receipts && takeReceipts(field, extras.receipts.emplace());
        default:
            // Kept byte for byte and in order, so that the next encodeSendExtras writes it back
            // unchanged.
            extras.otherFields.emplace_back(tag, bytes);
            return true;
    }
}

void logDamaged(const std::string& why) {
    std::string line =
        "the device's store of retries and failure reasons (\\sms\\send_extras.dat) " + why +
        ": the retries and failure reasons it held are lost; every schedule record "
        "is kept";
    // Widens char by char, which is right only for ASCII; every `why` passed in here is plain
    // ASCII.
    std::u16string wide(line.begin(), line.end());
    OutputDebugStringW(wide.c_str());
}

// The shortest store is 16 bytes: the magic, a count of 0 and the checksum. Having that much is
// what lets the reads of the checksum and the count go unchecked. On false, entries read so far
// are still in `extras`, and decodeSendExtras clears them.
bool decodeEntries(const std::string& bytes, SendExtrasByRecord& extras, std::string* why) {
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        *why = "is not a store of this kind";
        return false;
    }
    std::size_t body = bytes.size() - 4;
    Reader checksum(bytes.data() + body, 4);
    std::uint64_t stored = 0;
    checksum.take(stored, 4);
    if (stored != crc32(bytes.data(), body)) {
        *why = "is damaged (its checksum does not match)";
        return false;
    }
    Reader in(bytes.data() + sizeof kMagic, body - sizeof kMagic);
    std::uint64_t count = 0;
    in.take(count, 4);
    // The count is not used to reserve memory: one that is too high just runs the Reader dry and
    // fails.
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t id = 0, fields = 0;
        if (!in.take(id, 8) || !in.take(fields, 2)) {
            *why = "is damaged (it ends inside an entry)";
            return false;
        }
        // The check for a repeated id is needed because emplace below would silently keep the
        // first entry and drop the second.
        if (id == kNoRecordId || id > kLargestRecordId || extras.contains(id)) {
            *why = "is damaged (an entry names no record, or one named before)";
            return false;
        }
        SendExtras entry;
        for (std::uint64_t f = 0; f < fields; ++f) {
            std::uint64_t tag = 0, size = 0;
            std::string field;
            if (!in.take(tag, 2) || !in.take(size, 2) || !in.take(field, size)) {
                *why = "is damaged (it ends inside an entry)";
                return false;
            }
            if (!takeField(static_cast<std::uint16_t>(tag), field, entry)) {
                *why = "is damaged (an entry holds a field that is not well formed)";
                return false;
            }
        }
        extras.emplace(id, std::move(entry));
    }
    if (in.left() != 0) {
        *why = "is damaged (bytes follow its last entry)";
        return false;
    }
    return true;
}

}  // namespace

std::string encodeSendExtras(const SendExtrasByRecord& extras) {
    // The size is given because kMagic has no terminator.
    std::string out(kMagic, sizeof kMagic);
    put(out, extras.size(), 4);
    for (const auto& [id, entry] : extras) {
        // Must equal the number of putField calls below, or the decoder loses its place. A retry
        // counts as two fields, itself and its parts: a retry, a reason and one unknown field make
        // 4.
        put(out, id, 8);
        std::uint64_t fields = entry.otherFields.size() + (entry.retry ? 2 : 0) +
                               (entry.failureReason.empty() ? 0 : 1) + (entry.receipts ? 1 : 0);
        put(out, fields, 2);
        if (entry.retry) {
            std::string retry, parts;
            put(retry, static_cast<std::uint64_t>(entry.retry->triesMade), 2);
            put(retry, static_cast<std::uint64_t>(entry.retry->nextTry), 8);
            put(parts, entry.retry->partsSent.reference, 2);
            put(parts, entry.retry->partsSent.partsAccepted, 2);
            putField(out, kRetryTag, retry);
            putField(out, kPartsTag, parts);
        }
        if (!entry.failureReason.empty()) {
            putField(out, kReasonTag, reasonBytes(entry.failureReason));
        }
        if (entry.receipts) {
            putField(out, kReceiptsTag, receiptsBytes(*entry.receipts));
        }
        for (const auto& [tag, bytes] : entry.otherFields) {
            putField(out, tag, bytes);
        }
    }
    // The checksum is computed before put appends to `out`, so it covers everything up to the last
    // entry and not itself.
    put(out, crc32(out.data(), out.size()), 4);
    return out;
}

// `why` is written through without a null check, and only on failure.
bool decodeSendExtras(const std::string& bytes, SendExtrasByRecord& extras, std::string* why) {
    extras.clear();
    if (!decodeEntries(bytes, extras, why)) {
        extras.clear();  // nothing of a store that is not whole
        return false;
    }
    return true;
}

SendExtrasByRecord readSendExtras() {
    SendExtrasByRecord extras;
    FILE* file = _wfopen(kSendExtrasPath, u"rb");
    if (!file) {
        // A missing file or folder is the normal state before the first save and gives no log
        // line.
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            logDamaged("cannot be read");
        }
        return extras;
    }
    std::string bytes;
    char block[64 * 1024];
    for (;;) {
        std::size_t n = std::fread(block, 1, sizeof block, file);
        bytes.append(block, n);
        // A short block means the end or an error, which ferror tells apart below. The size test
        // stops the loop at most one block past the limit.
        if (n < sizeof block || bytes.size() > kMostBytes) {
            break;
        }
    }
    // Asked before fclose, after which `file` may no longer be used.
    bool readWhole = !std::ferror(file);
    std::fclose(file);
    std::string why;
    if (!readWhole) {
        logDamaged("cannot be read");
        extras.clear();
    } else if (bytes.size() > kMostBytes) {
        logDamaged("is too large to be this store");
    } else if (!decodeSendExtras(bytes, extras, &why)) {
        logDamaged(why);
    }
    return extras;
}

bool writeSendExtras(const SendExtrasByRecord& extras) {
    if (extras.empty()) {
        // A store that was already missing counts as removed.
        return DeleteFileW(kSendExtrasPath) || GetLastError() == ERROR_FILE_NOT_FOUND ||
               GetLastError() == ERROR_PATH_NOT_FOUND;
    }
    std::string bytes = encodeSendExtras(extras);
    DeleteFileW(kSendExtrasTemporaryPath);
    FILE* out = _wfopen(kSendExtrasTemporaryPath, u"wb");
    if (!out) {
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                   std::fflush(out) == 0 && !std::ferror(out);
    // Closed even when the write failed, so the handle is never left open.
    bool durable = std::fclose(out) == 0;  // closing a written stream syncs it
    // The rename comes last and only after a complete write and close; until then the old store is
    // untouched.
    if (!written || !durable ||
        !MoveFileExW(kSendExtrasTemporaryPath, kSendExtrasPath, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(kSendExtrasTemporaryPath);
        return false;
    }
    return true;
}
