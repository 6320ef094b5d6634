// _wfopen on device paths. Streams are glibc cookie streams over a file descriptor, so the
// application uses the ordinary fread/fwrite/fseek/ftell/feof/fclose, and the close of a
// written stream syncs the file (and a new file's directory) to the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "files/device_location.h"
#include "files/host_errors.h"
#include "kernel/device_services.h"
#include "platform/files.h"
#include "platform/kernel.h"

namespace {

// The cookie behind a writable stream. Once fopencookie succeeds it belongs to the FILE, and
// closeStream deletes it.
struct Stream {
    int fd = -1;
    // Set by a write or a size change; decides whether the close has to fsync.
    bool written = false;
    std::optional<platform::DeviceLocation> created;  // the folder of a file this open made
    FILE* file = nullptr;
};

// Finds the Stream behind a FILE for _fchsize and _fcommit. The lock covers the map only, not the
// Stream found, so a caller must not close a file while another thread is using it.
struct OpenStreams {
    std::mutex lock;
    std::unordered_map<FILE*, Stream*> streams;
};

OpenStreams& openStreams() {
    return platform::device().get<OpenStreams>();
}

// Null for a stream not made here and also for one opened with "r", which _wfopen never enters in
// the map.
Stream* streamOf(FILE* file) {
    OpenStreams& open = openStreams();
    std::lock_guard guard(open.lock);
    auto it = open.streams.find(file);
    return it == open.streams.end() ? nullptr : it->second;
}

ssize_t readStream(void* cookie, char* buffer, size_t size) {
    auto* s = static_cast<Stream*>(cookie);
    for (;;) {
        ssize_t n = ::read(s->fd, buffer, size);
        // A read interrupted by a signal is tried again; end of file (0) and short reads go back
        // to stdio as they are.
        if (n >= 0 || errno != EINTR) {
            if (n < 0) {
                SetLastError(platform::errorFromErrno(errno));
            }
            return n;
        }
    }
}

ssize_t writeStream(void* cookie, const char* buffer, size_t size) {
    auto* s = static_cast<Stream*>(cookie);
    size_t done = 0;
    // The host may take fewer bytes than asked, so the rest is offered again. If 4 of 10 bytes are
    // written and the next write fails, the result is 4.
    while (done < size) {
        ssize_t n = ::write(s->fd, buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetLastError(platform::errorFromErrno(errno));
            // Report the bytes that did reach the file; stdio marks the stream in error.
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
        s->written = true;
    }
    return static_cast<ssize_t>(done);
}

// The cookie interface expects the new absolute offset back in *position, whatever whence was.
int seekStream(void* cookie, off64_t* position, int whence) {
    auto* s = static_cast<Stream*>(cookie);
    off64_t result = ::lseek64(s->fd, *position, whence);
    if (result < 0) {
        SetLastError(platform::errorFromErrno(errno));
        return -1;
    }
    *position = result;
    return 0;
}

int closeStream(void* cookie) {
    auto* s = static_cast<Stream*>(cookie);
    {
        // Taken out before fclose frees the FILE, since a later open may get the same address.
        OpenStreams& open = openStreams();
        std::lock_guard guard(open.lock);
        open.streams.erase(s->file);
    }
    int result = 0;
    if (s->written && ::fsync(s->fd) != 0) {
        SetLastError(platform::errorFromErrno(errno));
        result = -1;
    }
    // A new file needs its folder synced as well, or its name could be lost although its data was
    // written. This is tried even after a failed fsync.
    if (DWORD error = ERROR_SUCCESS; s->created && !s->created->syncFolder(&error)) {
        SetLastError(error);
        result = -1;
    }
    // The descriptor is closed whatever happened before, but an earlier failure keeps its own last
    // error.
    if (::close(s->fd) != 0 && result == 0) {
        SetLastError(platform::errorFromErrno(errno));
        result = -1;
    }
    // Also drops the created location, which closes the folder's descriptor.
    delete s;
    return result;
}

// One mode in two forms: flags for open(2) and the string for fopencookie.
struct ModeFlags {
    int open;
    const char* stdio;
};

std::optional<ModeFlags> parseMode(std::u16string_view mode) {
    std::u16string m;
    // Drops 'b' and 't' wherever they stand, so "rb+" and "r+b" both become "r+". The rest must
    // match exactly.
    for (char16_t c : mode) {
        if (c != u'b' && c != u't') {
            m += c;
        }
    }
    if (m == u"r")
        return ModeFlags{O_RDONLY, "r"};
    if (m == u"r+")
        return ModeFlags{O_RDWR, "r+"};
    if (m == u"w")
        return ModeFlags{O_WRONLY | O_CREAT | O_TRUNC, "w"};
    if (m == u"w+")
        return ModeFlags{O_RDWR | O_CREAT | O_TRUNC, "w+"};
    if (m == u"a")
        return ModeFlags{O_WRONLY | O_CREAT | O_APPEND, "a"};
    if (m == u"a+")
        return ModeFlags{O_RDWR | O_CREAT | O_APPEND, "a+"};
    return std::nullopt;
}

}  // namespace

FILE* _wfopen(LPCWSTR path, LPCWSTR mode) {
    if (!path || !mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto flags = parseMode(mode);
    if (!flags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool creates = (flags->open & O_CREAT) != 0;
    DWORD error = ERROR_SUCCESS;
    auto location = platform::DeviceLocation::find(path, creates, &error);
    if (!location) {
        SetLastError(error);
        return nullptr;
    }
    struct stat before {};
    // Looked up before the open, which may create the file. Only "not found" counts as new; after
    // any other failure the file is taken to exist.
    bool existed = location->statFile(&before, &error) || error != ERROR_FILE_NOT_FOUND;
    int fd = location->openFile(flags->open, 0600, &error);
    if (fd < 0) {
        // Returning before keep() removes any folders that find() made for this open.
        SetLastError(error);
        return nullptr;
    }
    // The file is in place, so its folders must stay; without this the location's end would try to
    // remove them.
    location->keep();
    // Compared as a whole because O_RDONLY is zero on Linux and cannot be tested as a bit.
    if (flags->open == O_RDONLY) {
        // Nothing to make durable at its close: a plain stream, whose large reads go straight
        // into the caller's buffer.
        FILE* file = ::fdopen(fd, "r");
        if (!file) {
            ::close(fd);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        SetLastError(ERROR_SUCCESS);
        return file;
    }
    auto* stream = new Stream{fd, false, std::nullopt, nullptr};
    if (creates && !existed) {
        // Moves the location into the stream, keeping the folder open for the sync at close.
        // Otherwise it ends with this function.
        stream->created = std::move(location);
    }
    cookie_io_functions_t io{readStream, writeStream, seekStream, closeStream};
    FILE* file = fopencookie(stream, flags->stdio, io);
    // No FILE exists, so closeStream will not run and the descriptor and cookie are released here.
    if (!file) {
        ::close(fd);
        delete stream;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // closeStream erases the map entry by this pointer, so it is set before the caller can close
    // the file.
    stream->file = file;
    {
        OpenStreams& open = openStreams();
        std::lock_guard guard(open.lock);
        open.streams[file] = stream;
    }
    SetLastError(ERROR_SUCCESS);
    return file;
}

int _fchsize(FILE* file, long size) {
    Stream* s = streamOf(file);
    if (!s || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // Flushed first, so that bytes still buffered reach the file before the cut and not after it.
    if (std::fflush(file) != 0 || ::ftruncate(s->fd, size) != 0) {
        SetLastError(platform::errorFromErrno(errno));
        return -1;
    }
    // A size change alone, with no write, must also be synced at close.
    s->written = true;
    return 0;
}

int _fcommit(FILE* file) {
    Stream* s = streamOf(file);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    // No last error is set here because writeStream has already recorded why the write failed.
    if (std::fflush(file) != 0) {
        return -1;
    }
    if (::fsync(s->fd) != 0) {
        SetLastError(platform::errorFromErrno(errno));
        return -1;
    }
    return 0;
}
