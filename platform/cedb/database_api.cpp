// Volumes and databases: mount, unmount, create, delete and open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "cedb/database_handle.h"
#include "cedb/record_order.h"
#include "cedb/volume_registry.h"
#include "files/device_location.h"
#include "kernel/device_log.h"
#include "platform/cedb.h"
#include "platform/files.h"
#include "platform/kernel.h"

using namespace platform::cedb;

namespace {

// Accepts 1 to CEDB_MAXDBASENAMELEN - 1 units, which leaves room for the terminating null in a
// name field of that size. On failure `out` is untouched and no error is set: the callers choose
// their own.
bool validName(LPCWSTR name, std::u16string* out) {
    if (!name) {
        return false;
    }
    std::u16string_view view(name);
    if (view.empty() || view.size() >= CEDB_MAXDBASENAMELEN) {
        return false;
    }
    *out = std::u16string(view);
    return true;
}

}  // namespace

// The file is checked, and created if need be, before mount sees it, so each open mode fails with
// its own error.
BOOL CeMountDBVol(PCEGUID volume, LPWSTR path, DWORD flags) {
    if (!volume || !path ||
        (flags != OPEN_ALWAYS && flags != OPEN_EXISTING && flags != CREATE_NEW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool create = flags != OPEN_EXISTING;
    DWORD error = ERROR_SUCCESS;
    auto location = platform::DeviceLocation::find(path, create, &error);
    if (!location) {
        SetLastError(error);
        return FALSE;
    }
    struct stat info {};
    bool exists = location->statFile(&info, &error);
    // A missing file is acceptable only when this call may create it; under OPEN_EXISTING, or
    // after another kind of failure, the error from statFile is passed on.
    if (!exists && (error != ERROR_FILE_NOT_FOUND || !create)) {
        SetLastError(error);
        return FALSE;
    }
    if (exists && flags == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    if (exists && (!S_ISREG(info.st_mode) || info.st_size == 0)) {
        // An empty file is not a volume either: it may be one whose creation never finished.
        platform::deviceLog("refused " + location->hostPath() + ": not a database volume");
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    if (!exists) {
        // Made here, owner-only like every file of the device; SQLite then fills it.
        int fd = location->openFile(O_RDWR | O_CREAT | O_EXCL, 0600, &error);
        if (fd < 0) {
            SetLastError(error);
            return FALSE;
        }
        ::close(fd);
    }
    // On failure, only a file created by this call is removed. Left behind empty, it would be
    // refused by the size check above at the next mount.
    if (!mount(location->resolvedHostPath(), !exists, volume)) {
        if (!exists) {
            ::unlinkat(location->folder(), location->name(), 0);
        }
        return FALSE;
    }
    location->keep();
    return TRUE;
}

BOOL CeUnmountDBVol(PCEGUID volume) {
    return unmount(volume) ? TRUE : FALSE;
}

BOOL CeFlushDBVol(PCEGUID volume) {
    auto v = volumeOf(volume);
    return v && v->flush() ? TRUE : FALSE;
}

// dwFlags tells which fields of `info` count. The name is required; without their flags the type
// becomes 0 and the list of sort orders stays empty.
CEOID CeCreateDatabaseEx(PCEGUID volume, CEDBASEINFO* info) {
    auto v = volumeOf(volume);
    if (!v) {
        return 0;
    }
    DatabaseInfo created;
    if (!info || !(info->dwFlags & CEDB_VALIDNAME) ||
        !validName(info->szDbaseName, &created.name) ||
        ((info->dwFlags & CEDB_VALIDSORTSPEC) && info->wNumSortOrder > CEDB_MAXSORTORDER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (v->findDatabase(created.name)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    created.type = (info->dwFlags & CEDB_VALIDTYPE) ? info->dwDbaseType : 0;
    if (info->dwFlags & CEDB_VALIDSORTSPEC) {
        created.sortOrders.assign(info->rgSortSpecs, info->rgSortSpecs + info->wNumSortOrder);
    }
    auto row = v->createDatabase(created);
    // A valid identifier can't be mistaken for the failure value 0, because databaseOid sets bit
    // 30: row 5 becomes 0x40000005.
    return row ? databaseOid(*row) : 0;
}

BOOL CeDeleteDatabase(PCEGUID volume, CEOID database) {
    auto v = volumeOf(volume);
    if (!v) {
        return FALSE;
    }
    // Without bit 30 the identifier is that of a record, so it is refused before its number could
    // match a database's row.
    if (!(database & kDatabaseOidBit) || !v->databaseByRow(databaseRow(database))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return v->deleteDatabase(databaseRow(database)) ? TRUE : FALSE;
}

// Opens by identifier when *oid is nonzero, otherwise by name. *oid is also a result: it is
// cleared once it has been used for the lookup and set again only when the handle is about to be
// made, so it reads 0 after a failure.
HANDLE CeOpenDatabaseEx(PCEGUID volume, PCEOID oid, LPWSTR name, CEPROPID sortProperty, DWORD flags,
                        CENOTIFYREQUEST*) {
    if (oid && *oid == 0 && !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto v = volumeOf(volume);
    if (!v || !oid) {
        if (oid) {
            *oid = 0;
        }
        return INVALID_HANDLE_VALUE;
    }
    std::optional<DatabaseInfo> found;
    std::u16string wanted;
    if (*oid != 0) {
        found = (*oid & kDatabaseOidBit) ? v->databaseByRow(databaseRow(*oid)) : std::nullopt;
    } else if (validName(name, &wanted)) {
        found = v->findDatabase(wanted);
    }
    *oid = 0;
    if (!found) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A nonzero sort property must be among the orders declared for the database. Zero takes the
    // first declared order, or keeps {0, 0} if there are none.
    SORTORDERSPEC order{0, 0};
    if (sortProperty != 0) {
        auto declared =
            std::find_if(found->sortOrders.begin(), found->sortOrders.end(),
                         [&](const SORTORDERSPEC& s) { return s.propid == sortProperty; });
        if (declared == found->sortOrders.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        order = *declared;
    } else if (!found->sortOrders.empty()) {
        order = found->sortOrders.front();
    }
    auto rows = v->recordsOf(found->row);
    auto sorted = rows ? v->rowsInOrder(order) : std::nullopt;
    if (!sorted) {
        return INVALID_HANDLE_VALUE;
    }
    // `sorted` may hold rows that are not in this database, and these are dropped; records missing
    // from it go last, or first with CEDB_SORT_UNKNOWNFIRST. With rows {4, 7, 9} and sorted {9, 2,
    // 4} the places are {2, 0, 1}: row 2 is dropped and row 7 comes last.
    std::vector<std::uint32_t> places = placesInOrder(*rows, *sorted, order.dwFlags);
    *oid = databaseOid(found->row);
    // `rows` may be moved only now, after placesInOrder has read it. The handle shares ownership
    // of the volume, which therefore lives at least as long as the handle.
    return platform::kernel::addObject(std::make_shared<DatabaseHandle>(
        v, found->row, std::move(*rows), std::move(places), (flags & CEDB_AUTOINCREMENT) != 0));
}
