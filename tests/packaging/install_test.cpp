// cmake --install of this build into temporary prefixes, as a user installs from source:
// every file where a Linux program keeps it and valid for the tools that read it, the user
// service starting the program under the prefix the install used, and the desktop icons
// drawn from the program's own icon art.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "gdi/icons.h"
#include "platform/user.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "testing/streams_apart.h"
#include "testing/temp_dir.h"

namespace {

using platform::testing::runWithStreamsApart;
using platform::testing::StreamsRun;

std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class InstallTest : public ::testing::Test {
  protected:
    ::testing::AssertionResult install(const std::string& prefix) {
        StreamsRun run =
            runWithStreamsApart({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix});
        if (run.code != 0) {
            return ::testing::AssertionFailure() << "cmake --install: " << run.out << run.err;
        }
        return ::testing::AssertionSuccess();
    }
    platform::testing::TempDir dir;
};

TEST_F(InstallTest, EveryFileLandsWhereALinuxProgramKeepsItAndReadsAsItShould) {
    const std::string prefix = dir.path() + "/usr";
    ASSERT_TRUE(install(prefix));
    for (const char* program : {"bin/vantrelo", "bin/vantrelo-device"}) {
        struct stat info {};
        ASSERT_EQ(::stat((prefix + "/" + program).c_str(), &info), 0) << program;
        EXPECT_EQ(info.st_mode & 0111, 0111u) << program;
    }
    for (const char* file :
         {"share/applications/vantrelo.desktop", "share/man/man1/vantrelo.1",
          "share/man/man1/vantrelo-device.1", "lib/systemd/user/vantrelo.service",
          "share/doc/vantrelo/README.md", "share/doc/vantrelo/LICENSE"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/" + file)) << file;
    }
    EXPECT_EQ(textOf(prefix + "/share/doc/vantrelo/LICENSE"), textOf(SOURCE_DIR "/LICENSE"));

    ASSERT_TRUE(std::filesystem::exists("/usr/bin/desktop-file-validate"))
        << "the bootstrap installs desktop-file-utils";
    StreamsRun desktop = runWithStreamsApart(
        {"/usr/bin/desktop-file-validate", prefix + "/share/applications/vantrelo.desktop"});
    EXPECT_EQ(desktop.code, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");

    // Rendered as man renders them, with groff's warnings on: there must be none.
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/man")) << "the bootstrap installs man-db";
    for (const char* page : {"vantrelo", "vantrelo-device"}) {
        StreamsRun man = runWithStreamsApart({"/usr/bin/man", "--warnings", "-E", "UTF-8", "-l",
                                              "-Tutf8", prefix + "/share/man/man1/" + page + ".1"},
                                             {"LC_ALL=C.UTF-8", "MANWIDTH=80"});
        EXPECT_EQ(man.code, 0) << page << ": " << man.err;
        EXPECT_EQ(man.err, "") << page;
        // Bold comes as overstrikes: each letter, a backspace, the letter again.
        std::string shown = std::regex_replace(man.out, std::regex(".\b"), "");
        EXPECT_NE(shown.find("\nEXIT STATUS\n"), std::string::npos) << page << ":\n" << shown;
    }
}

TEST_F(InstallTest, TheUserServiceStartsTheProgramUnderThePrefixTheInstallUsed) {
    struct Case {
        std::string prefix;
        std::string execStart;
    };
    // systemd splits a command at spaces unless it is quoted, and reads % as a specifier.
    const std::string odd = dir.path() + "/my apps %h";
    for (const Case& c :
         {Case{dir.path() + "/one", "ExecStart=" + dir.path() + "/one/bin/vantrelo"},
          Case{odd, "ExecStart=\"" + dir.path() + "/my apps %%h/bin/vantrelo\""}}) {
        ASSERT_TRUE(install(c.prefix));
        std::string unit = textOf(c.prefix + "/lib/systemd/user/vantrelo.service");
        EXPECT_NE(unit.find("\n" + c.execStart + "\n"), std::string::npos) << unit;
        for (const char* line : {"Environment=VANTRELO_DISPLAY=headless", "Restart=on-failure",
                                 "SuccessExitStatus=2", "WantedBy=default.target"}) {
            EXPECT_NE(unit.find(std::string("\n") + line + "\n"), std::string::npos) << line;
        }
        // As the user's manager loads it: the command must be the installed program, and the
        // page it names for documentation an installed page.
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/systemd-analyze"))
            << "the bootstrap installs systemd";
        std::filesystem::create_directory(dir.path() + "/runtime");
        std::filesystem::permissions(dir.path() + "/runtime", std::filesystem::perms::owner_all);
        StreamsRun verify = runWithStreamsApart(
            {"/usr/bin/systemd-analyze", "--user", "verify",
             c.prefix + "/lib/systemd/user/vantrelo.service"},
            {"XDG_RUNTIME_DIR=" + dir.path() + "/runtime", "MANPATH=" + c.prefix + "/share/man"});
        EXPECT_EQ(verify.code, 0) << verify.out << verify.err;
        EXPECT_EQ(verify.out + verify.err, "");
    }
}

// One RGBA word a pixel, 0xRRGGBBAA; nothing when the file is not a PNG.
std::vector<std::uint32_t> rgbaOf(const std::string& path, int* width) {
    std::string bytes = textOf(path);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) ||
        image.width != image.height) {
        return {};
    }
    *width = static_cast<int>(image.width);
    std::vector<std::uint32_t> words;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        words.push_back(static_cast<std::uint32_t>(pixels[i]) << 24 | pixels[i + 1] << 16 |
                        pixels[i + 2] << 8 | pixels[i + 3]);
    }
    return words;
}

TEST_F(InstallTest, TheDesktopIconsAreTheProgramsOwnIconAtEverySize) {
    const std::string prefix = dir.path() + "/usr";
    ASSERT_TRUE(install(prefix));
    std::optional<platform::gdi::Icon> icon;
    const ResourceTable* table = resources::programResources();
    for (SIZE_T i = 0; i < table->count; ++i) {
        const ResourceEntry& e = table->entries[i];
        if (e.type == static_cast<WORD>(reinterpret_cast<UINT_PTR>(RT_GROUP_ICON)) &&
            e.name == IDI_APP) {
            icon = platform::gdi::iconFromIco(e.data, e.size);
        }
    }
    ASSERT_TRUE(icon.has_value());
    // Each size shows the art's largest image that fits it whole, each pixel a square block.
    for (int size : {16, 32, 48, 128, 256}) {
        int width = 0;
        std::vector<std::uint32_t> drawn =
            rgbaOf(prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                       std::to_string(size) + "/apps/vantrelo.png",
                   &width);
        ASSERT_EQ(width, size);
        const platform::gdi::IconImage& art =
            icon->imageOfSize(size % 32 == 0 ? 32 : 16, size % 32 == 0 ? 32 : 16);
        const int block = size / art.width;
        int wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                size_t at = static_cast<size_t>((y / block) * art.width + x / block);
                std::uint32_t pixel = drawn[static_cast<size_t>(y * size + x)];
                std::uint32_t wanted = art.transparent[at] ? 0 : art.pixels[at] << 8 | 0xFF;
                wrong += art.transparent[at] ? (pixel & 0xFF) != 0 : pixel != wanted;
            }
        }
        EXPECT_EQ(wrong, 0) << size << "x" << size;
    }
}

}  // namespace
