// The property database API: volumes (files on the device) holding named databases of
// records, each record a list of typed properties, enumerated in declared sort orders.
#pragma once

#include "platform/types.h"

using CEOID = DWORD;
using PCEOID = CEOID*;
using CEPROPID = DWORD;

// A mounted volume's identity, filled in by CeMountDBVol.
struct CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
};
using PCEGUID = CEGUID*;

// Value types: the low 16 bits of a property identifier; the high 16 bits are its number.
constexpr WORD CEVT_I2 = 2;
constexpr WORD CEVT_I4 = 3;
constexpr WORD CEVT_R8 = 5;
constexpr WORD CEVT_BOOL = 11;
constexpr WORD CEVT_UI2 = 18;
constexpr WORD CEVT_UI4 = 19;
constexpr WORD CEVT_LPWSTR = 31;
constexpr WORD CEVT_FILETIME = 64;
constexpr WORD CEVT_BLOB = 65;

constexpr CEPROPID PROPID_OF(WORD number, WORD type) {
    return (static_cast<CEPROPID>(number) << 16) | type;
}
constexpr WORD TypeFromPropID(CEPROPID id) {
    return static_cast<WORD>(id & 0xFFFF);
}
constexpr WORD NumberFromPropID(CEPROPID id) {
    return static_cast<WORD>(id >> 16);
}

struct CEBLOB {
    DWORD dwCount;
    BYTE* lpb;
};

union CEVALUNION {
    SHORT iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
};

// Property flags.
constexpr WORD CEDB_PROPNOTFOUND = 0x0100;
constexpr WORD CEDB_PROPDELETE = 0x0200;

struct CEPROPVAL {
    CEPROPID propid;
    WORD wLenData;
    WORD wFlags;
    CEVALUNION val;
};

// Sort orders.
constexpr DWORD CEDB_SORT_DESCENDING = 0x00000001;
constexpr DWORD CEDB_SORT_CASEINSENSITIVE = 0x00000002;
constexpr DWORD CEDB_SORT_UNKNOWNFIRST = 0x00000004;
constexpr int CEDB_MAXSORTORDER = 4;
constexpr int CEDB_MAXDBASENAMELEN = 32;

struct SORTORDERSPEC {
    CEPROPID propid;
    DWORD dwFlags;
};

constexpr DWORD CEDB_VALIDNAME = 0x0001;
constexpr DWORD CEDB_VALIDTYPE = 0x0002;
constexpr DWORD CEDB_VALIDSORTSPEC = 0x0004;

struct CEDBASEINFO {
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    WORD wNumRecords;
    WORD wNumSortOrder;
    DWORD dwSize;
    FILETIME ftLastModified;
    SORTORDERSPEC rgSortSpecs[CEDB_MAXSORTORDER];
};

// Open and read flags.
constexpr DWORD CEDB_AUTOINCREMENT = 0x00000001;
constexpr DWORD CEDB_ALLOWREALLOC = 0x00000001;

// Mount dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;

struct CENOTIFYREQUEST;

// A volume file is mounted by device path. OPEN_ALWAYS creates a missing file as an empty
// volume; OPEN_EXISTING and CREATE_NEW do what their names say. A file that is not a volume
// is refused and left as it is.
BOOL CeMountDBVol(PCEGUID volume, LPWSTR path, DWORD flags);
BOOL CeUnmountDBVol(PCEGUID volume);
BOOL CeFlushDBVol(PCEGUID volume);

CEOID CeCreateDatabaseEx(PCEGUID volume, CEDBASEINFO* info);
BOOL CeDeleteDatabase(PCEGUID volume, CEOID database);
// Opens by *oid when it is not 0, else by name; *oid receives the database's identifier
// (0 on failure). The cursor starts at the first record of the sort order `sortProperty`,
// which must be one the database declared (0: the first one declared).
HANDLE CeOpenDatabaseEx(PCEGUID volume, PCEOID oid, LPWSTR name, CEPROPID sortProperty, DWORD flags,
                        CENOTIFYREQUEST* notify);

// Reads the record at the cursor: all its properties when count is 0 and ids is null, else
// the ones listed. With CEDB_ALLOWREALLOC the buffer is allocated (or grown) in `heap`
// (LocalAlloc when null). Returns the record's identifier, or 0 after the last record.
CEOID CeReadRecordPropsEx(HANDLE database, DWORD flags, WORD* count, CEPROPID* ids, BYTE** buffer,
                          DWORD* size, HANDLE heap);
// oid 0 writes a new record; otherwise the given properties of that record are replaced
// (CEDB_PROPDELETE removes one).
CEOID CeWriteRecordProps(HANDLE database, CEOID record, WORD count, CEPROPVAL* values);
BOOL CeDeleteRecord(HANDLE database, CEOID record);
