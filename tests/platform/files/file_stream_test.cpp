// The wide-character file API on device paths, with real files in a temporary device root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/sync.h"
#include "kernel/device_root.h"
#include "platform/files.h"
#include "platform/kernel.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees files left by another.
class FileStreamTest : public ::testing::Test {
  protected:
    void SetUp() override { setDeviceRoot(root_.path()); }

    // Reads through the host, not the API under test, so `relative` must be spelled in lower case
    // as stored. A missing file gives an empty string, just as an empty one does.
    std::string hostFile(const std::string& relative) {
        std::ifstream in(root_.path() + "/" + relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testing::TempDir root_;
};

TEST_F(FileStreamTest, WritingCreatesMissingDirectoriesOwnerOnly) {
    FILE* f = _wfopen(u"\\IPSM\\Windows\\Vantrelo.fil", u"wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fwrite("abcdef", 1, 6, f), 6u);
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(hostFile("ipsm/windows/vantrelo.fil"), "abcdef");
    struct stat info {};
    ASSERT_EQ(::stat((root_.path() + "/ipsm/windows/vantrelo.fil").c_str(), &info), 0);
    // The mask keeps the group and other bits: 0600 gives 0, while 0640 would give 040 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(FileStreamTest, NamesAreCaseInsensitive) {
    FILE* f = _wfopen(u"\\ipsm\\windows\\vantrelo.fil", u"wb");
    std::fwrite("x", 1, 1, f);
    std::fclose(f);
    FILE* again = _wfopen(u"\\IPSM\\WINDOWS\\VANTRELO.FIL", u"rb");
    ASSERT_NE(again, nullptr);
    char c = 0;
    EXPECT_EQ(std::fread(&c, 1, 1, again), 1u);
    EXPECT_EQ(c, 'x');
    std::fclose(again);
}

TEST_F(FileStreamTest, ModesAppendOverwriteSeekAndEnd) {
    FILE* f = _wfopen(u"\\data.bin", u"ab");
    std::fwrite("0123", 1, 4, f);
    std::fclose(f);
    f = _wfopen(u"\\data.bin", u"ab");
    std::fwrite("4567", 1, 4, f);
    // The second open starts after the four bytes already there, so the position is 4 + 4.
    EXPECT_EQ(std::ftell(f), 8);
    std::fclose(f);
    EXPECT_EQ(hostFile("data.bin"), "01234567");

    // Update mode keeps the content: AB replaces only the bytes at offsets 2 and 3.
    f = _wfopen(u"\\data.bin", u"r+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fseek(f, 2, SEEK_SET), 0);
    std::fwrite("AB", 1, 2, f);
    // C requires a seek between writing and reading on one stream. One back from the end of 8
    // bytes is offset 7, the last digit.
    EXPECT_EQ(std::fseek(f, -1, SEEK_END), 0);
    char last = 0;
    EXPECT_EQ(std::fread(&last, 1, 1, f), 1u);
    EXPECT_EQ(last, '7');
    // The end is flagged only once a read runs into it, so this empty read has to come before
    // feof.
    EXPECT_EQ(std::fread(&last, 1, 1, f), 0u);
    EXPECT_TRUE(std::feof(f));
    // Three back from position 8 is 5; a successful seek also clears the end-of-file flag.
    EXPECT_EQ(std::fseek(f, -3, SEEK_CUR), 0);
    EXPECT_EQ(std::ftell(f), 5);
    EXPECT_EQ(_fcommit(f), 0);
    std::fclose(f);
    EXPECT_EQ(hostFile("data.bin"), "01AB4567");

    // Opening with w empties the file at once, with nothing written.
    f = _wfopen(u"\\data.bin", u"w");
    std::fclose(f);
    EXPECT_EQ(hostFile("data.bin"), "");
}

TEST_F(FileStreamTest, FailuresSayWhy) {
    struct Case {
        const char16_t* path;
        const char16_t* mode;
        DWORD error;
    };
    // Neither reading mode creates a file, and a missing folder gives the same error as a missing
    // file. In the last case the path is fine and only the mode is refused.
    for (const Case& c : {Case{u"\\missing.fil", u"rb", ERROR_FILE_NOT_FOUND},
                          Case{u"\\missing.fil", u"r+b", ERROR_FILE_NOT_FOUND},
                          Case{u"\\no\\such\\dir.fil", u"rb", ERROR_FILE_NOT_FOUND},
                          Case{u"\\..\\outside.fil", u"wb", ERROR_INVALID_NAME},
                          Case{u"C:\\x.fil", u"wb", ERROR_INVALID_NAME},
                          Case{u"\\ok.fil", u"rw", ERROR_INVALID_PARAMETER}}) {
        // Cleared so that an error left by the previous case cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(_wfopen(c.path, c.mode), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Had the .. been followed, the file would have landed beside the root.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(root_.path()).parent_path() / "outside.fil"));
    std::filesystem::create_directories(root_.path() + "/folder");
    EXPECT_EQ(_wfopen(u"\\folder", u"rb"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileStreamTest, ReplaceDeleteAndAttributes) {
    for (const char16_t* name : {u"\\ipsm\\a.fil", u"\\ipsm\\b.fil"}) {
        FILE* f = _wfopen(name, u"wb");
        // Writes the first four UTF-16 units of the name, 8 bytes.
        std::fwrite(name, 2, 4, f);
        std::fclose(f);
    }
    // Without the replace flag an existing target stops the move, and the source has to survive
    // for the next one.
    EXPECT_FALSE(MoveFileW(u"\\ipsm\\a.fil", u"\\ipsm\\b.fil"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The upper-case target names the same b.fil, so the move replaces it and leaves no second
    // file.
    EXPECT_TRUE(MoveFileExW(u"\\ipsm\\a.fil", u"\\IPSM\\B.FIL", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetFileAttributesW(u"\\ipsm\\a.fil"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(u"\\ipsm\\b.fil"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(u"\\ipsm"), FILE_ATTRIBUTE_DIRECTORY);
    // Each unit is stored low byte first, so every letter is followed by a null; the length of 8
    // keeps those nulls in the expected string.
    EXPECT_EQ(hostFile("ipsm/b.fil").substr(0, 8), std::string("\\\0i\0p\0s\0", 8));
    EXPECT_TRUE(DeleteFileW(u"\\ipsm\\b.fil"));
    EXPECT_FALSE(DeleteFileW(u"\\ipsm\\b.fil"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A folder is not deleted through the file call.
    EXPECT_FALSE(DeleteFileW(u"\\ipsm"));
    EXPECT_FALSE(DeleteFileW(u"\\..\\x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

// A rename or a delete that happened is reported as done when the directory cannot be
// synced afterwards; the device log says what may not last.
TEST_F(FileStreamTest, ARenameOrDeleteStandsWhenItsDirectoryCannotBeSynced) {
    FILE* f = _wfopen(u"\\ipsm\\a.fil", u"wb");
    std::fputs("a", f);
    std::fclose(f);
    ::testing::internal::CaptureStderr();
    {
        // Declared in an inner block so that the failures cover only the rename and the delete,
        // while the capture around it collects what both log.
        DirectorySyncFailures failing;
        EXPECT_TRUE(MoveFileExW(u"\\ipsm\\a.fil", u"\\ipsm\\b.fil", MOVEFILE_REPLACE_EXISTING));
        EXPECT_TRUE(DeleteFileW(u"\\ipsm\\b.fil"));
    }
    std::string log = ::testing::internal::GetCapturedStderr();
    // Both names are gone only if the rename and the delete really took effect, whatever the sync
    // did.
    EXPECT_EQ(GetFileAttributesW(u"\\ipsm\\a.fil"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(u"\\ipsm\\b.fil"), INVALID_FILE_ATTRIBUTES);
    // The text in brackets is the system's message for EIO.
    EXPECT_NE(log.find("vantrelo: renamed to " + root_.path() +
                       "/ipsm/b.fil, but cannot sync its "
                       "directory (Input/output error)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("vantrelo: deleted " + root_.path() + "/ipsm/b.fil, but cannot sync"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace platform
