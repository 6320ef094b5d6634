// A lower file-size limit for this process while it lives, with SIGXFSZ ignored as the
// program's entry does: writes past `bytes` then fail as on a full disk instead of ending the
// process. Both are restored when it ends.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace platform::testing {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t previousSignal_ = SIG_DFL;
};

}  // namespace platform::testing
