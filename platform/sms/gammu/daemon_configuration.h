// The gammu daemon's configuration file, read the way the device reads every file it is
// handed: only a regular file (a FIFO, a device or a folder is refused at once, never waited
// on), at most 1 MB, and within the message's deadline.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace platform::sms {

constexpr std::size_t kDaemonConfigurationMaximum = 1024 * 1024;

// The text of the configuration at host path `path`; false with `error` set (the words
// after "cannot be read: ") when it is refused or cannot be read by `deadline`.
bool readDaemonConfiguration(const std::string& path,
                             std::chrono::steady_clock::time_point deadline, std::string* text,
                             std::string* error);

}  // namespace platform::sms
