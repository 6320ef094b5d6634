// Draws the program's icon art as a square PNG for the desktop's icon theme.
//
//   icon-png FILE.icon SIZE OUT.png
//
// The picture is the largest image of the art whose width divides SIZE, each pixel drawn as
// a block of SIZE / width pixels: pixel art stays sharp at every size of the theme.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "icon_compiler/icon_art.h"

namespace {

using icon_art::Failure;
using icon_art::Image;

const Image& imageFor(const std::vector<Image>& images, int size) {
    const Image* best = nullptr;
    for (const Image& image : images) {
        if (size % image.width == 0 && (!best || image.width > best->width)) {
            best = &image;
        }
    }
    if (!best) {
        throw Failure{"no image of the art fits " + std::to_string(size) + " pixels whole"};
    }
    return *best;
}

// Rows of RGBA pixels, SIZE by SIZE.
std::vector<std::vector<png_byte>> draw(const Image& image, int size) {
    const int block = size / image.width;
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(size));
    for (int y = 0; y < size; ++y) {
        const std::string& keys = image.rows[static_cast<size_t>(y / block)];
        std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
        for (int x = 0; x < size; ++x) {
            const auto& colour = image.palette.at(keys[static_cast<size_t>(x / block)]);
            std::uint32_t rgb = colour.value_or(0);
            row.push_back(static_cast<png_byte>(rgb >> 16));
            row.push_back(static_cast<png_byte>(rgb >> 8));
            row.push_back(static_cast<png_byte>(rgb));
            row.push_back(colour ? 0xFF : 0);
        }
    }
    return rows;
}

// libpng reports a failure by longjmp: nothing here has a destructor to skip.
bool encode(png_structp png, png_infop info, std::FILE* file, png_bytepp rows, png_uint_32 size) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

void writePng(const std::string& path, std::vector<std::vector<png_byte>>& rows) {
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        throw Failure{"cannot write " + path};
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written =
        info && encode(png, info, file, pointers.data(), static_cast<png_uint_32>(rows.size()));
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0 || !written) {
        throw Failure{"cannot write " + path};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: icon-png FILE.icon SIZE OUT.png\n";
        return 2;
    }
    try {
        int size = std::stoi(argv[2]);
        if (size < 16 || size > 1024) {
            throw Failure{std::string("a size is 16 to 1024 pixels, not ") + argv[2]};
        }
        auto rows = draw(imageFor(icon_art::readIcon(argv[1]), size), size);
        writePng(argv[3], rows);
    } catch (const Failure& failure) {
        std::cerr << "icon-png: " << failure.message << "\n";
        return 1;
    } catch (const std::logic_error&) {
        std::cerr << "icon-png: the size is a number of pixels, not " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
