// Lays out a record as the API hands it over: an array of CEPROPVAL followed by the strings
// and blobs the values point to, all in one block.
#pragma once

#include <span>

#include "cedb/record_arena.h"
#include "cedb/volume.h"

namespace platform::cedb {

size_t recordBufferSize(std::span<const PropertyValue> properties);
// Fills `buffer` (at least recordBufferSize bytes, 8-byte aligned).
void fillRecordBuffer(std::span<const PropertyValue> properties, BYTE* buffer);

// The stored form of a value given to CeWriteRecordProps.
StoredProperty storedFrom(const CEPROPVAL& value);

}  // namespace platform::cedb
