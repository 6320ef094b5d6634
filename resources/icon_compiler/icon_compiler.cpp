// Turns the text pixel art of resources/icons into ICO data for the resource table.
//
//   icon-compiler OUT.h NAME=FILE.icon...
//
// The output header defines one constexpr byte array per NAME holding a complete ICO file
// (icon_art.h says how the art is written).
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "icon_compiler/icon_art.h"

namespace {

using icon_art::Failure;
using icon_art::Image;

// Writes the low byte first, the order ICO and DIB fields use: 0x1234 becomes 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A DIB as icons keep them: header, palette, colour rows bottom-up, then the mask.
std::vector<std::uint8_t> dibOf(const Image& image) {
    const int w = image.width;
    const unsigned colours = 1u << image.bits;
    std::map<char, unsigned> index;
    // The table has the full 16 or 256 entries, with unused ones left black, because the header
    // below gives 0 as its number of used colours, which means all that the depth allows.
    std::vector<std::uint32_t> table(colours, 0);
    unsigned next = 1;  // index 0 is black, used under transparent pixels
    for (const auto& [key, colour] : image.palette) {
        // Transparent pixels need black in the colour rows: where the mask keeps the background,
        // the colour is combined by XOR, and only 0 leaves it unchanged.
        if (!colour) {
            index[key] = 0;
        } else if (*colour == 0) {
            index[key] = 0;
        } else {
            // Index 0 is taken by black, so 4 bits leave 15 other colours. Sixteen keys that are
            // all coloured and not black pass readIcon but stop here.
            if (next == colours) {
                throw Failure{"more colours than the image's depth holds"};
            }
            index[key] = next;
            table[next++] = *colour;
        }
    }
    // Rows are padded to whole 32-bit units. A 16-wide, 4-bit image has 64 bits a row, so its
    // stride is 8 bytes; its mask row has 16 bits, padded to 4 bytes.
    const size_t stride = ((static_cast<size_t>(w) * image.bits + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    // An icon's DIB states twice the real height, since it counts the colour rows and the mask
    // rows together.
    put32(out, static_cast<std::uint32_t>(w * 2));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(image.bits));
    put32(out, 0);
    // The bytes of both pixel blocks, without header and palette: (8 + 4) * 16 = 192 for a
    // 16-wide, 4-bit image.
    put32(out, static_cast<std::uint32_t>((stride + maskStride) * static_cast<size_t>(w)));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Palette entries are stored blue, green, red and a zero byte, the reverse of 0xRRGGBB.
    for (std::uint32_t colour : table) {
        out.push_back(static_cast<std::uint8_t>(colour & 0xFF));
        out.push_back(static_cast<std::uint8_t>((colour >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((colour >> 16) & 0xFF));
        out.push_back(0);
    }
    for (int y = w - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            unsigned i = index[image.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]];
            size_t bit = static_cast<size_t>(x) * image.bits;
            // The leftmost pixel goes into the high bits. At 4 bits, x = 0 shifts by 4 and x = 1
            // by 0, so the two share byte 0; at 8 bits the shift is always 0.
            row[bit / 8] |= static_cast<std::uint8_t>(i << (8 - image.bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = w - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < w; ++x) {
            // A set mask bit means transparent, with the leftmost pixel in bit 0x80. The palette
            // is asked rather than the index, because black and transparent share index 0.
            if (!image.palette.at(image.rows[static_cast<size_t>(y)][static_cast<size_t>(x)])) {
                row[static_cast<size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Builds every DIB first, because the directory that precedes them must state their sizes and
// offsets.
std::vector<std::uint8_t> icoOf(const std::vector<Image>& images) {
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const Image& image : images) {
        dibs.push_back(dibOf(image));
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(images.size()));
    // The first DIB follows the 6-byte header and 16 bytes per directory entry: for two images
    // that is 6 + 32 = 38.
    std::uint32_t at = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(images[i].width));
        // The height, equal to the width because the images are square.
        out.push_back(static_cast<std::uint8_t>(images[i].width));
        // The colour count has a single byte, so 256 colours are written as 0.
        out.push_back(images[i].bits == 4 ? 16 : 0);
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<std::uint32_t>(images[i].bits));
        put32(out, static_cast<std::uint32_t>(dibs[i].size()));
        put32(out, at);
        at += static_cast<std::uint32_t>(dibs[i].size());
    }
    // The DIBs must follow in directory order, or the offsets stored above would point at the
    // wrong image.
    for (const auto& dib : dibs) {
        out.insert(out.end(), dib.begin(), dib.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: icon-compiler OUT.h NAME=FILE.icon...\n";
        return 2;
    }
    // The header is collected in memory and the output file opened only after every icon has
    // compiled, so bad art leaves an existing output untouched.
    std::ostringstream header;
    header << "// Made by icon-compiler from resources/icons; edit the .icon files instead.\n"
           << "#pragma once\n\n#include \"platform/types.h\"\n\nnamespace resources {\n";
    try {
        for (int i = 2; i < argc; ++i) {
            std::string argument = argv[i];
            size_t equals = argument.find('=');
            if (equals == std::string::npos) {
                throw Failure{"not NAME=FILE: " + argument};
            }
            std::vector<std::uint8_t> ico = icoOf(icon_art::readIcon(argument.substr(equals + 1)));
            header << "\nalignas(4) inline constexpr BYTE " << argument.substr(0, equals)
                   << "[] = {";
            for (size_t b = 0; b < ico.size(); ++b) {
                header << (b % 16 ? " " : "\n    ") << static_cast<int>(ico[b]) << ",";
            }
            header << "\n};\n";
        }
    } catch (const Failure& failure) {
        std::cerr << "icon-compiler: " << failure.message << "\n";
        return 1;
    }
    header << "\n}  // namespace resources\n";
    std::ofstream out(argv[1]);
    out << header.str();
    // A file that could not be opened fails this test as well, since the stream is then already in
    // a failed state.
    if (!out.flush()) {
        std::cerr << "icon-compiler: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
