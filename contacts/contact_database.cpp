#include "contacts/contact_database.h"

#include "platform/kernel.h"
#include "platform/wide_string.h"

void ContactDatabase::mountVolume(LPCWSTR volumePath) {
    volumeGuid = static_cast<CEGUID*>(LocalAlloc(LMEM_ZEROINIT, sizeof(CEGUID)));
    if (volumeGuid) {
        // A failed mount leaves the GUID unknown to the platform, so the open fails.
        CeMountDBVol(volumeGuid, const_cast<LPWSTR>(volumePath), OPEN_ALWAYS);
    }
}

void ContactDatabase::setName(LPCWSTR databaseName) {
    // A name longer than the platform's limit would open a different database: not used.
    if (lstrlenW(databaseName) >= kNameRoom) {
        name[0] = 0;
        return;
    }
    lstrcpynW(name, databaseName, kNameRoom);
}

void ContactDatabase::openSorted(CEPROPID sortProperty) {
    oid = 0;
    handle = CeOpenDatabaseEx(volumeGuid, &oid, name, sortProperty, CEDB_AUTOINCREMENT, nullptr);
}

CEPROPVAL* ContactDatabase::readNext() {
    WORD count = 0;
    // Without a heap the platform grows the buffer with LocalAlloc, and keeps the old one
    // when it cannot: it is freed once, at the close, whatever the reads did.
    oid = CeReadRecordPropsEx(handle, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &bufferSize,
                              nullptr);
    recordPropertyCount = oid ? count : 0;
    record = oid ? reinterpret_cast<CEPROPVAL*>(buffer) : nullptr;
    return record;
}

void ContactDatabase::releaseRecord() {
    record = nullptr;
}

void ContactDatabase::close() {
    CloseHandle(handle);
    LocalFree(buffer);
    buffer = nullptr;
    bufferSize = 0;
    record = nullptr;
    recordPropertyCount = 0;
}

void ContactDatabase::unmount() {
    CeUnmountDBVol(volumeGuid);
    LocalFree(volumeGuid);
    volumeGuid = nullptr;
}
