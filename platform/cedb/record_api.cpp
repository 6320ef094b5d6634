// Records: reading at the cursor, writing and deleting.
#include <algorithm>
#include <cstring>

#include "cedb/database_handle.h"
#include "cedb/record_buffer.h"
#include "platform/cedb.h"
#include "platform/kernel.h"

using namespace platform::cedb;

namespace {

std::shared_ptr<DatabaseHandle> handleOf(HANDLE database) {
    auto h = platform::kernel::findObjectAs<DatabaseHandle>(database);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return h;
}

bool supportedType(CEPROPID id) {
    switch (TypeFromPropID(id)) {
        case CEVT_I2:
        case CEVT_UI2:
        case CEVT_I4:
        case CEVT_UI4:
        case CEVT_BOOL:
        case CEVT_R8:
        case CEVT_LPWSTR:
        case CEVT_FILETIME:
        case CEVT_BLOB:
            return true;
        default:
            return false;
    }
}

// Only the listed properties, in the order listed; missing ones are flagged.
std::vector<PropertyValue> selected(std::span<const PropertyValue> all, WORD count,
                                    const CEPROPID* ids, std::vector<bool>* missing) {
    std::vector<PropertyValue> out;
    for (WORD i = 0; i < count; ++i) {
        auto it = std::find_if(all.begin(), all.end(),
                               [&](const PropertyValue& p) { return p.id == ids[i]; });
        missing->push_back(it == all.end());
        if (it != all.end()) {
            out.push_back(*it);
        } else {
            PropertyValue absent;
            absent.id = ids[i];
            out.push_back(absent);
        }
    }
    return out;
}

BYTE* allocate(HANDLE heap, BYTE* existing, size_t bytes) {
    if (heap) {
        return static_cast<BYTE*>(existing ? HeapReAlloc(heap, 0, existing, bytes)
                                           : HeapAlloc(heap, 0, bytes));
    }
    // The old block goes only once the new one is there: a caller whose read failed still
    // holds a valid buffer, and frees it once.
    auto* grown = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes));
    if (grown && existing) {
        LocalFree(existing);
    }
    return grown;
}

}  // namespace

CEOID CeReadRecordPropsEx(HANDLE database, DWORD flags, WORD* count, CEPROPID* ids, BYTE** buffer,
                          DWORD* size, HANDLE heap) {
    auto h = handleOf(database);
    if (!h || !count || !buffer || !size) {
        if (h) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return 0;
    }
    // The record stays where it is (in the arena) until it has been handed over: a read
    // that fails for its buffer reads the same record again next time.
    bool unchanged = h->volume->generation() == h->openedAt;
    if (unchanged && !h->records && !h->onePassFailed && h->cursor < h->order.size()) {
        h->records = h->volume->readRecords(h->rows);
        h->onePassFailed = !h->records;
    }
    bool fromArena = unchanged && h->records;
    std::optional<RecordArena> readAlone;
    std::span<const PropertyValue> record;
    bool found = false;
    CEOID oid = 0;
    // Records deleted since the database was opened are passed over.
    while (h->cursor < h->order.size() && !found) {
        std::uint32_t place = h->order[h->cursor];
        oid = static_cast<CEOID>(h->rows[place]);
        if (fromArena) {
            record = h->records->record(place);
            h->records->prefetch(h->order, h->cursor + 1);
            // The rows, too, are read in the sort order from all over their list; like where a
            // record starts, where its row is needs only the order.
            if (size_t ahead = h->cursor + RecordArena::kStartsAhead; ahead < h->order.size()) {
                __builtin_prefetch(&h->rows[h->order[ahead]]);
            }
            found = true;
        } else if ((readAlone = h->volume->readRecord(h->database, h->rows[place]))) {
            record = readAlone->record(0);
            found = true;
        } else {
            ++h->cursor;
        }
    }
    if (!found) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return 0;
    }
    std::vector<bool> missing;
    std::vector<PropertyValue> chosen;
    if (*count != 0 && ids) {
        chosen = selected(record, *count, ids, &missing);
    }
    std::span<const PropertyValue> properties = (*count == 0 || !ids) ? record : chosen;
    size_t needed = recordBufferSize(properties);
    if (!*buffer || *size < needed) {
        if (!(flags & CEDB_ALLOWREALLOC)) {
            *size = static_cast<DWORD>(needed);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        BYTE* grown = allocate(heap, *buffer, needed);
        if (!grown) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *buffer = grown;
        *size = static_cast<DWORD>(needed);
    }
    fillRecordBuffer(properties, *buffer);
    auto* values = reinterpret_cast<CEPROPVAL*>(*buffer);
    for (size_t i = 0; i < missing.size(); ++i) {
        if (missing[i]) {
            values[i].wFlags |= CEDB_PROPNOTFOUND;
        }
    }
    *count = static_cast<WORD>(properties.size());
    if (h->autoIncrement && ++h->cursor == h->order.size()) {
        h->records.reset();  // the cursor never comes back
    }
    return oid;
}

CEOID CeWriteRecordProps(HANDLE database, CEOID record, WORD count, CEPROPVAL* values) {
    auto h = handleOf(database);
    if (!h) {
        return 0;
    }
    if ((count && !values) || (record & kDatabaseOidBit)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<StoredProperty> writes;
    std::vector<CEPROPID> deletions;
    for (WORD i = 0; i < count; ++i) {
        if (!supportedType(values[i].propid)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (values[i].wFlags & CEDB_PROPDELETE) {
            deletions.push_back(values[i].propid);
        } else {
            writes.push_back(storedFrom(values[i]));
        }
    }
    auto row = h->volume->writeRecord(h->database, record, writes, deletions);
    return row ? static_cast<CEOID>(*row) : 0;
}

BOOL CeDeleteRecord(HANDLE database, CEOID record) {
    auto h = handleOf(database);
    if (!h) {
        return FALSE;
    }
    return h->volume->deleteRecord(h->database, record) ? TRUE : FALSE;
}
