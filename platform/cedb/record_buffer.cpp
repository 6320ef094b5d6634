/*
 * Converts properties between the arena's form and the API's CEPROPVAL, in both directions. For
 * reading, recordBufferSize gives the size of the block and fillRecordBuffer writes it; both
 * measure with dataSize, so they must be given the same properties and a change to the layout must
 * go through that function. For writing, storedFrom copies a caller's value into a form that no
 * longer depends on the caller's memory.
 */
#include "cedb/record_buffer.h"

#include <cstring>

namespace platform::cedb {
namespace {

// Rounds up to a multiple of 8, so 12 becomes 16 and 16 stays 16.
size_t alignUp(size_t n) {
    return (n + 7) & ~static_cast<size_t>(7);
}

size_t dataSize(const PropertyValue& p) {
    switch (TypeFromPropID(p.id)) {
        case CEVT_LPWSTR:
            // Room for the terminating null is included: 5 units need 12 bytes and take 16.
            return alignUp((p.size + 1) * sizeof(WCHAR));
        case CEVT_BLOB:
            return alignUp(p.size);
        default:
            return 0;
    }
}

}  // namespace

size_t recordBufferSize(std::span<const PropertyValue> properties) {
    size_t size = properties.size() * sizeof(CEPROPVAL);
    for (const PropertyValue& p : properties) {
        size += dataSize(p);
    }
    // A record without properties still asks for one entry, so that the caller never allocates
    // zero bytes.
    return size == 0 ? sizeof(CEPROPVAL) : size;
}

void fillRecordBuffer(std::span<const PropertyValue> properties, BYTE* buffer) {
    auto* values = reinterpret_cast<CEPROPVAL*>(buffer);
    BYTE* data = buffer + properties.size() * sizeof(CEPROPVAL);
    for (size_t i = 0; i < properties.size(); ++i) {
        const PropertyValue& p = properties[i];
        CEPROPVAL& v = values[i];
        // Clears the flags as well, to which CeReadRecordPropsEx later adds CEDB_PROPNOTFOUND, and
        // leaves no old buffer contents in the unused parts of the union.
        std::memset(&v, 0, sizeof v);
        v.propid = p.id;
        switch (TypeFromPropID(p.id)) {
            case CEVT_LPWSTR: {
                auto* text = reinterpret_cast<WCHAR*>(data);
                // An empty text has a null `data`, so only the terminator is written.
                if (p.size) {
                    std::memcpy(text, p.data, p.size * sizeof(WCHAR));
                }
                text[p.size] = 0;
                v.val.lpwstr = text;
                // wLenData has 16 bits, so the length is capped instead of wrapping: 40000 units
                // would be 80002 bytes and give 65535. The text itself is copied whole.
                v.wLenData = static_cast<WORD>(std::min<size_t>((p.size + 1) * 2, 0xFFFF));
                break;
            }
            case CEVT_BLOB:
                if (p.size) {
                    std::memcpy(data, p.data, p.size);
                }
                // dwCount carries the full size even where wLenData is capped. An empty blob gets
                // a count of 0 and a pointer to where the next data would go.
                v.val.blob = CEBLOB{p.size, data};
                v.wLenData = static_cast<WORD>(std::min<size_t>(p.size, 0xFFFF));
                break;
            case CEVT_I2:
                v.val.iVal = static_cast<SHORT>(p.integer);
                break;
            case CEVT_UI2:
                v.val.uiVal = static_cast<USHORT>(p.integer);
                break;
            case CEVT_I4:
                v.val.lVal = static_cast<LONG>(p.integer);
                break;
            case CEVT_UI4:
                v.val.ulVal = static_cast<ULONG>(p.integer);
                break;
            case CEVT_BOOL:
                v.val.boolVal = p.integer != 0;
                break;
            case CEVT_FILETIME: {
                auto bits = static_cast<std::uint64_t>(p.integer);
                // The low half comes first: 0x0000000200000001 gives a low part of 1 and a high
                // part of 2. storedFrom joins them again the same way.
                v.val.filetime = FILETIME{static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
                break;
            }
            case CEVT_R8:
                v.val.dblVal = p.real;
                break;
            default:
                break;
        }
        // Must advance by exactly what recordBufferSize counted, or later data would run past the
        // block; numbers add 0.
        data += dataSize(p);
    }
}

StoredProperty storedFrom(const CEPROPVAL& v) {
    StoredProperty p;
    p.id = v.propid;
    switch (TypeFromPropID(v.propid)) {
        case CEVT_LPWSTR:
            if (v.val.lpwstr) {
                p.text = v.val.lpwstr;
            }
            break;
        case CEVT_BLOB:
            if (v.val.blob.lpb) {
                p.bytes.assign(v.val.blob.lpb, v.val.blob.lpb + v.val.blob.dwCount);
            }
            break;
        case CEVT_I2:
            p.integer = v.val.iVal;
            break;
        case CEVT_UI2:
            p.integer = v.val.uiVal;
            break;
        case CEVT_I4:
            p.integer = v.val.lVal;
            break;
        case CEVT_UI4:
            p.integer = v.val.ulVal;
            break;
        case CEVT_BOOL:
            p.integer = v.val.boolVal ? 1 : 0;
            break;
        case CEVT_FILETIME:
            // The high part is widened before the shift, as shifting a 32-bit value by 32 is
            // undefined.
            p.integer = static_cast<std::int64_t>(
                (static_cast<std::uint64_t>(v.val.filetime.dwHighDateTime) << 32) |
                v.val.filetime.dwLowDateTime);
            break;
        case CEVT_R8:
            p.real = v.val.dblVal;
            break;
        // CeWriteRecordProps refuses other types before it calls this, so its values don't get
        // here.
        default:
            break;
    }
    return p;
}

}  // namespace platform::cedb
