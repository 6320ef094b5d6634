// What the program's saves and deletes are held to: one copy of the schedule file, made
// durable as a rewrite of it must be. The file is copied in blocks of 64 KiB beside itself,
// the copy is synced, renamed over the file, and the folder is synced.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

inline bool oneDurableCopy(const std::string& path) {
    std::string copy = path + ".copy";
    int in = ::open(path.c_str(), O_RDONLY);
    int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool copied = in >= 0 && out >= 0;
    std::vector<char> block(64 * 1024);
    for (ssize_t n; copied && (n = ::read(in, block.data(), block.size())) > 0;) {
        copied = ::write(out, block.data(), static_cast<size_t>(n)) == n;
    }
    copied = copied && ::fsync(out) == 0;
    if (in >= 0) {
        ::close(in);
    }
    if (out >= 0) {
        ::close(out);
    }
    copied = copied && std::rename(copy.c_str(), path.c_str()) == 0;
    int folder = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    copied = copied && folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0) {
        ::close(folder);
    }
    return copied;
}
