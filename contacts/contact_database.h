// Read-only access to one property database: mount its volume, open it by name in a sort
// order, read the records one after the other with all their properties, and let go again.
#pragma once

#include "platform/cedb.h"

class ContactDatabase {
  public:
    ContactDatabase() = default;
    // Releases nothing: the user calls releaseRecord, close and unmount before it goes.
    virtual ~ContactDatabase() = default;
    ContactDatabase(const ContactDatabase&) = delete;
    ContactDatabase& operator=(const ContactDatabase&) = delete;

    void mountVolume(LPCWSTR volumePath);
    void setName(LPCWSTR databaseName);
    void openSorted(CEPROPID sortProperty);
    CEOID currentOid() const { return oid; }
    // The next record in the sort order, or null after the last one.
    CEPROPVAL* readNext();
    WORD propertyCount() const { return recordPropertyCount; }
    void releaseRecord();
    void close();
    void unmount();

  private:
    static constexpr int kNameRoom = CEDB_MAXDBASENAMELEN;  // 31 characters and the terminator

    CEGUID* volumeGuid = nullptr;
    WCHAR name[kNameRoom] = {};
    CEOID oid = 0;
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE recordHeap = nullptr;
    WORD recordPropertyCount = 0;
    CEPROPVAL* record = nullptr;
};
