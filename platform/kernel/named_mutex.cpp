// Named mutexes scoped to the device. A name is one byte of the device root directory:
// every process that has the name open holds a read lock on that byte, through a descriptor
// of the root of its own (an open file description lock), so the kernel frees the name when
// the last such process ends, however it ends. The lock is on the root itself, which the
// device cannot lose while it runs: nothing inside it can be deleted to free a held name.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>

#include "kernel/device_root.h"
#include "kernel/device_services.h"
#include "kernel/kernel_objects.h"
#include "kernel/utf.h"
#include "platform/kernel.h"

namespace {

// The byte of the root that stands for a name: a 62-bit FNV-1a hash of its UTF-8 bytes, so
// two names share a byte only by a collision of that hash, and the byte lies well within
// the offsets a lock can take.
off_t byteOfName(const std::u16string& name) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : platform::toUtf8(name)) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return static_cast<off_t>(hash >> 2);
}

struct flock byteLock(short type, off_t at) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return lock;
}

// One open name of this process; every handle of the name shares it. Closing the
// descriptor lets the name's lock go.
class NamedMutex final {
  public:
    explicit NamedMutex(int fd) : fd_(fd) {}
    ~NamedMutex() { ::close(fd_); }

  private:
    int fd_;
};

class MutexHandle final : public platform::kernel::KernelObject {
  public:
    explicit MutexHandle(std::shared_ptr<NamedMutex> name) : name_(std::move(name)) {}

  private:
    std::shared_ptr<NamedMutex> name_;
};

struct OpenNames {
    std::mutex lock;
    // Keyed by device root and name, so a test process may use several devices in turn.
    std::map<std::pair<std::string, std::u16string>, std::weak_ptr<NamedMutex>> names;
};

OpenNames& openNames() {
    return platform::device().get<OpenNames>();
}

int retryingFlock(int fd, int operation) {
    int result;
    while ((result = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return result;
}

// Opens the root and takes the read lock of the name's byte on it. `created` tells whether
// no other process held the name. An exclusive flock of the root, which every process of the
// device takes for this step alone, makes the test and the lock one step.
std::shared_ptr<NamedMutex> openAcrossProcesses(const std::string& root, const std::u16string& name,
                                                bool* created) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    std::shared_ptr<NamedMutex> result;
    if (retryingFlock(fd, LOCK_EX) == 0) {
        off_t at = byteOfName(name);
        struct flock held = byteLock(F_WRLCK, at);
        struct flock mine = byteLock(F_RDLCK, at);
        if (::fcntl(fd, F_OFD_GETLK, &held) == 0 && ::fcntl(fd, F_OFD_SETLK, &mine) == 0) {
            *created = held.l_type == F_UNLCK;
            result = std::make_shared<NamedMutex>(fd);
        }
        retryingFlock(fd, LOCK_UN);
    }
    if (!result) {
        ::close(fd);
    }
    return result;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR name) {
    if (!name) {
        // An unnamed mutex is private to the process and always new.
        SetLastError(ERROR_SUCCESS);
        return platform::kernel::addObject(std::make_shared<MutexHandle>(nullptr));
    }
    std::u16string key(name);
    if (key.size() > 260) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    const std::string& root = platform::deviceRoot();
    OpenNames& names = openNames();
    std::lock_guard guard(names.lock);
    auto& slot = names.names[{root, key}];
    if (auto existing = slot.lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return platform::kernel::addObject(std::make_shared<MutexHandle>(existing));
    }
    bool created = false;
    auto opened = openAcrossProcesses(root, key, &created);
    if (!opened) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    slot = opened;
    SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return platform::kernel::addObject(std::make_shared<MutexHandle>(opened));
}
