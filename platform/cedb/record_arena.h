// Records as read from a volume, kept together: each property a small fixed entry, texts and
// blobs copied into a few large blocks. Reading a whole database allocates a handful of blocks
// instead of a string per property and a vector per record.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/cedb.h"

namespace platform::cedb {

// A property as read: a number, or text or bytes that the arena holds. Sixteen bytes, so
// that a whole database's properties stay compact.
struct PropertyValue {
    CEPROPID id = 0;
    std::uint32_t size = 0;  // LPWSTR: UTF-16 units; BLOB: bytes
    union {
        std::int64_t integer = 0;  // I2, UI2, I4, UI4, BOOL, FILETIME (as 64 bits)
        double real;               // R8
        const void* data;          // LPWSTR and BLOB; null when empty
    };
};

class RecordArena {
  public:
    // The properties added from here on belong to a new record.
    void startRecord() { starts_.push_back(properties_.size()); }
    // Adds the property `id` to the last record, its value from `column` of the current row.
    void addProperty(sqlite3_stmt* s, int column, CEPROPID id);
    size_t size() const { return starts_.size(); }
    std::span<const PropertyValue> record(size_t index) const;
    // Records read in another order than the one they were added in come from all over the
    // arena: this asks memory for those next in `places` from `next` on, in steps (where one
    // starts, then the properties of one nearer, then the texts of one nearer still), so that
    // each is at hand when read.
    void prefetch(std::span<const std::uint32_t> places, size_t next) const;
    // How far ahead of `next` the first step looks, in records.
    static constexpr size_t kStartsAhead = 12;

  private:
    const void* keep(const void* data, size_t bytes);

    std::vector<PropertyValue> properties_;
    std::vector<size_t> starts_;  // each record's first property
    std::vector<std::unique_ptr<BYTE[]>> blocks_;
    BYTE* free_ = nullptr;
    size_t left_ = 0;
    size_t nextBlock_ = 256;  // blocks grow with what is read, so one record stays small
};

}  // namespace platform::cedb
