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
    record = nullptr;
    recordHeap = HeapCreate(HEAP_NO_SERIALIZE, 1, 0);
    DWORD size = 0;
    WORD count = 0;
    oid = CeReadRecordPropsEx(handle, CEDB_ALLOWREALLOC, &count, nullptr,
                              reinterpret_cast<BYTE**>(&record), &size, recordHeap);
    recordPropertyCount = oid ? count : 0;
    if (!oid) {
        record = nullptr;
    }
    return record;
}

void ContactDatabase::releaseRecord() {
    if (recordHeap) {
        HeapDestroy(recordHeap);
    }
    recordHeap = nullptr;
    record = nullptr;
}

void ContactDatabase::close() {
    CloseHandle(handle);
}

void ContactDatabase::unmount() {
    CeUnmountDBVol(volumeGuid);
    LocalFree(volumeGuid);
    volumeGuid = nullptr;
}
