/*
 * Parses text pixel art into images, one line at a time. The reader has two states: outside a
 * pixel block a line starts an image, adds a palette key or opens the block, and inside one it is
 * a row of keys. Palette and pixel lines apply to the image started last, so an image line must
 * come before them. Errors found in a line go through one helper that puts the file name and line
 * number into the thrown Failure.
 */
#include "icon_compiler/icon_art.h"

#include <fstream>
#include <sstream>

namespace icon_art {
namespace {

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw Failure{file + ":" + std::to_string(line) + ": " + what};
}

}  // namespace

std::vector<Image> readIcon(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        throw Failure{file + ": cannot be read"};
    }
    std::vector<Image> images;
    std::string line;
    int number = 0;
    bool inPixels = false;
    while (std::getline(in, line)) {
        ++number;
        // This test comes before the pixel state, so blank and comment lines may stand between
        // rows, and no row can start with '#'.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (inPixels) {
            Image& image = images.back();
            if (static_cast<int>(line.size()) != image.width) {
                fail(file, number, "a row must be " + std::to_string(image.width) + " keys wide");
            }
            for (char key : line) {
                // Checking each key here lets later code look up a pixel's colour without handling
                // a missing key.
                if (!image.palette.count(key)) {
                    fail(file, number, std::string("key '") + key + "' is not in the palette");
                }
            }
            image.rows.push_back(line);
            // Images are square: the block closes by itself after as many rows as the image is
            // wide.
            inPixels = static_cast<int>(image.rows.size()) < image.width;
            continue;
        }
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "image") {
            Image image;
            words.clear();
            std::istringstream sizes(line.substr(5));
            sizes >> image.width >> image.bits;
            // A missing or unreadable number leaves 0, which this check rejects too.
            if ((image.width != 16 && image.width != 32) || (image.bits != 4 && image.bits != 8)) {
                fail(file, number, "an image is 16 or 32 wide with 4 or 8 bits");
            }
            images.push_back(image);
        } else if (first == "pixels") {
            if (images.empty()) {
                fail(file, number, "pixels before an image line");
            }
            inPixels = true;
        } else if (first.size() == 1 && !images.empty()) {
            if (second == "transparent") {
                images.back().palette[first[0]] = std::nullopt;
            } else if (second.size() == 6) {
                images.back().palette[first[0]] = std::stoul(second, nullptr, 16);
            } else {
                fail(file, number, "a colour is RRGGBB or transparent");
            }
            // Transparent keys count as well: 4 bits allow 1 << 4 = 16 keys, 8 bits allow 256.
            if (images.back().palette.size() > (1u << images.back().bits)) {
                fail(file, number, "more colours than the image's depth holds");
            }
        } else {
            fail(file, number, "unknown line");
        }
    }
    // Catches a file with no image, one that stops in the middle of a pixel block, and a last
    // image that never had its pixels.
    if (images.empty() || inPixels ||
        static_cast<int>(images.back().rows.size()) != images.back().width) {
        fail(file, number, "the icon ends before its last image is complete");
    }
    return images;
}

}  // namespace icon_art
