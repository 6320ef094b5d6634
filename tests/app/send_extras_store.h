// The device's store of send extras as a test reads and writes it beside a real program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "schedule/send_extras_file.h"

inline std::string sendExtrasPath(const std::string& device) {
    return device + "/sms/send_extras.dat";
}

// The store as a running program would leave it, owner-only in the device's sms folder.
inline void writeSendExtrasStore(const std::string& device, const std::string& bytes) {
    using std::filesystem::perms;
    const std::string path = sendExtrasPath(device);
    std::filesystem::create_directories(device + "/sms");
    std::filesystem::permissions(device, perms::owner_all);
    std::filesystem::permissions(device + "/sms", perms::owner_all);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::permissions(path, perms::owner_read | perms::owner_write);
}

// What the store holds; a missing one is empty, a damaged one a test failure.
inline SendExtrasByRecord readSendExtrasStore(const std::string& device) {
    std::ifstream in(sendExtrasPath(device), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SendExtrasByRecord extras;
    std::string why;
    if (!bytes.empty()) {
        EXPECT_TRUE(decodeSendExtras(bytes, extras, &why)) << why;
    }
    return extras;
}
