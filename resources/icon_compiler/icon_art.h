// The text pixel art of resources/icons, as read from an .icon file.
//
// An .icon file holds one or more images:
//   image WIDTH BITS          16 or 256 colours (BITS 4 or 8)
//   C RRGGBB                  a palette key: one character and its colour
//   C transparent             a key for transparent pixels
//   pixels                    then WIDTH rows of WIDTH keys each
// Lines starting with '#' are comments.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace icon_art {

struct Image {
    int width = 0;
    int bits = 0;
    std::map<char, std::optional<std::uint32_t>> palette;  // 0xRRGGBB; nullopt: transparent
    std::vector<std::string> rows;
};

// What is wrong with an .icon file, with its name and line.
struct Failure {
    std::string message;
};

// Every image of the file, in file order; throws Failure.
std::vector<Image> readIcon(const std::string& file);

}  // namespace icon_art
