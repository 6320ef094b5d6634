// A client of a device socket that behaves as badly as a test needs: connects and then says
// nothing, says a little at a time, or never reads what it is sent.
#pragma once

#include <string>

namespace platform::testing {

class RawConnection {
  public:
    explicit RawConnection(const std::string& path);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the other end has closed (or the write cannot go anywhere).
    bool send(const std::string& bytes);
    // Whether the other end closed the connection within `timeoutMs`, after sending
    // nothing or what is kept in received().
    bool closedByPeer(int timeoutMs);
    const std::string& received() const { return received_; }

  private:
    int fd_ = -1;
    std::string received_;
};

}  // namespace platform::testing
