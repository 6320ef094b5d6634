// Read-only access to one property database: mount its volume, open it by name in a sort
// order, read the records one after the other with all their properties, and let go again.
// Every record of an open database is read into the same buffer, which grows to the largest
// record: a record read stays valid until the next read or the close.
#pragma once

#include "platform/cedb.h"

class ContactDatabase {
  public:
    ContactDatabase() = default;
    // Releases nothing: the user calls close and unmount before it goes.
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
    // Forgets the record read last; its buffer stays for the next read.
    void releaseRecord();
    // Closes the database and frees the read buffer.
    void close();
    void unmount();

  private:
    static constexpr int kNameRoom = CEDB_MAXDBASENAMELEN;  // 31 characters and the terminator

    CEGUID* volumeGuid = nullptr;
    WCHAR name[kNameRoom] = {};
    CEOID oid = 0;
    HANDLE handle = INVALID_HANDLE_VALUE;
    BYTE* buffer = nullptr;
    DWORD bufferSize = 0;
    WORD recordPropertyCount = 0;
    CEPROPVAL* record = nullptr;
};
