// Lays out a record as the API hands it over: an array of CEPROPVAL followed by the strings
// and blobs the values point to, all in one block.
#pragma once

#include <vector>

#include "cedb/volume.h"

namespace platform::cedb {

size_t recordBufferSize(const std::vector<StoredProperty>& properties);
// Fills `buffer` (at least recordBufferSize bytes, 8-byte aligned).
void fillRecordBuffer(const std::vector<StoredProperty>& properties, BYTE* buffer);

// The stored form of a value given to CeWriteRecordProps.
StoredProperty storedFrom(const CEPROPVAL& value);

}  // namespace platform::cedb
