// Named mutexes scoped to the device root. Each name is a lock file in the device's private
// "locks" directory; every process that has the name open holds a shared flock on it, so the
// kernel frees the name when the last such process ends, however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "kernel/device_root.h"
#include "kernel/device_services.h"
#include "kernel/hex.h"
#include "kernel/kernel_objects.h"
#include "kernel/utf.h"
#include "platform/kernel.h"

namespace {

// Host file name for a mutex name: hex of its UTF-8 bytes, or a double hash for long names.
// A name never reaches the host file system as it stands.
std::string lockFileName(const std::u16string& name) {
    std::string utf8 = platform::toUtf8(name);
    std::string out = "m-";
    if (utf8.size() <= 100) {
        return out + platform::hexEncode(utf8);
    }
    std::uint64_t fnv = 1469598103934665603ULL, djb = 5381;
    for (unsigned char c : utf8) {
        fnv = (fnv ^ c) * 1099511628211ULL;
        djb = djb * 33 + c;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "h%016llx%016llx", static_cast<unsigned long long>(fnv),
                  static_cast<unsigned long long>(djb));
    return out + buffer + "-" + std::to_string(utf8.size());
}

// One open name of this process; every handle of the name shares it.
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

class FileLock {
  public:
    FileLock(int fd, int operation) : fd_(fd) { locked_ = ::flock(fd_, operation) == 0; }
    ~FileLock() {
        if (locked_) {
            ::flock(fd_, LOCK_UN);
        }
    }
    bool locked() const { return locked_; }

  private:
    int fd_;
    bool locked_;
};

// Opens the name's lock file and takes a shared lock on it. `created` tells whether no other
// process held it. The device-wide guard makes the test and the shared lock one step.
std::shared_ptr<NamedMutex> openAcrossProcesses(const std::string& dir, const std::u16string& name,
                                                bool* created) {
    int guard = ::open((dir + "/.guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (guard < 0) {
        return nullptr;
    }
    std::shared_ptr<NamedMutex> result;
    {
        FileLock guardLock(guard, LOCK_EX);
        int fd = ::open((dir + "/" + lockFileName(name)).c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (guardLock.locked() && fd >= 0) {
            *created = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (::flock(fd, LOCK_SH) == 0) {
                result = std::make_shared<NamedMutex>(fd);
                fd = -1;
            }
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ::close(guard);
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
    std::string dir = platform::devicePrivateDir("locks");
    if (dir.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    OpenNames& names = openNames();
    std::lock_guard guard(names.lock);
    auto& slot = names.names[{dir, key}];
    if (auto existing = slot.lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return platform::kernel::addObject(std::make_shared<MutexHandle>(existing));
    }
    bool created = false;
    auto opened = openAcrossProcesses(dir, key, &created);
    if (!opened) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    slot = opened;
    SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return platform::kernel::addObject(std::make_shared<MutexHandle>(opened));
}
