/*
 * Collects records from SQLite rows and hands them out as spans. All properties go into one flat
 * list, and a record is the stretch from its start to the next one's, so startRecord must come
 * before the first addProperty. Texts and blobs are copied by keep into blocks that never move, so
 * pointers to them stay valid while the arena grows; a span into the property list holds only
 * until another property is added.
 */
#include "cedb/record_arena.h"

#include <algorithm>
#include <cstring>

namespace platform::cedb {
namespace {

constexpr size_t kLargestBlock = 64 * 1024;

// How many records ahead of the one read next a record's properties, and then their texts,
// are asked for: each step needs the one before it in memory already, and a read takes less
// time than memory does to answer.
constexpr size_t kPropertiesAhead = RecordArena::kStartsAhead * 2 / 3;
// With kStartsAhead at 12, starts are requested 12 records ahead, properties 8 and texts 4.
constexpr size_t kTextsAhead = RecordArena::kStartsAhead / 3;

}  // namespace

void RecordArena::addProperty(sqlite3_stmt* s, int column, CEPROPID id) {
    PropertyValue& p = properties_.emplace_back();
    p.id = id;
    switch (TypeFromPropID(id)) {
        case CEVT_LPWSTR: {
            const void* text = sqlite3_column_text16(s, column);
            // Asked for after the text, because sqlite3_column_text16 may convert the value and
            // the count must be that of the UTF-16 form. The copy is needed as SQLite's pointer
            // lasts only until the statement moves on.
            size_t bytes = static_cast<size_t>(sqlite3_column_bytes16(s, column));
            p.size = static_cast<std::uint32_t>(bytes / sizeof(char16_t));
            p.data = text ? keep(text, p.size * sizeof(char16_t)) : nullptr;
            break;
        }
        case CEVT_BLOB: {
            const void* bytes = sqlite3_column_blob(s, column);
            p.size = static_cast<std::uint32_t>(sqlite3_column_bytes(s, column));
            p.data = bytes ? keep(bytes, p.size) : nullptr;
            break;
        }
        case CEVT_R8:
            p.real = sqlite3_column_double(s, column);
            break;
        default:
            p.integer = sqlite3_column_int64(s, column);
            break;
    }
}

std::span<const PropertyValue> RecordArena::record(size_t index) const {
    // The last record has no following start, so it ends where the list ends.
    size_t end = index + 1 < starts_.size() ? starts_[index + 1] : properties_.size();
    return std::span(properties_).subspan(starts_[index], end - starts_[index]);
}

void RecordArena::prefetch(std::span<const std::uint32_t> places, size_t next) const {
    if (next + kStartsAhead < places.size()) {
        __builtin_prefetch(&starts_[places[next + kStartsAhead]]);
    }
    if (next + kPropertiesAhead < places.size()) {
        std::span<const PropertyValue> properties = record(places[next + kPropertiesAhead]);
        if (!properties.empty()) {
            // The first and last entries are both requested, since a record can span more than one
            // cache line.
            __builtin_prefetch(&properties.front());
            __builtin_prefetch(&properties.back());
        }
    }
    if (next + kTextsAhead < places.size()) {
        for (const PropertyValue& p : record(places[next + kTextsAhead])) {
            WORD type = TypeFromPropID(p.id);
            if ((type == CEVT_LPWSTR || type == CEVT_BLOB) && p.size) {
                __builtin_prefetch(p.data);
            }
        }
    }
}

const void* RecordArena::keep(const void* data, size_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    size_t room = (bytes + 1) & ~static_cast<size_t>(1);  // texts stay aligned for char16_t
    // What is left of the old block is given up. Blocks start at 256 bytes and double up to 64
    // KiB, but a larger item gets a block of its own size: a first item of 300 bytes takes a block
    // of 300, and the next is at least 512.
    if (room > left_) {
        size_t block = std::max(room, nextBlock_);
        nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
        free_ = blocks_.emplace_back(std::make_unique_for_overwrite<BYTE[]>(block)).get();
        left_ = block;
    }
    BYTE* kept = free_;
    std::memcpy(kept, data, bytes);
    free_ += room;
    left_ -= room;
    return kept;
}

}  // namespace platform::cedb
