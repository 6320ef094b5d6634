// What a hostile user or a broken host leaves in the device root: FIFOs and sockets where
// files belong, symbolic links that point out of the root, and paths too long for the host.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "kernel/device_root.h"
#include "platform/cedb.h"
#include "platform/files.h"
#include "platform/kernel.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Every entry under `dir` with its kind and, for files, its content.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> entries;
    // By default the iterator does not descend into linked folders, so a link is listed but
    // nothing behind it is.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // The link test comes first because is_directory follows links and would call a linked
        // folder a dir. Whatever is neither counts as a file and is opened, so take no snapshot of
        // a tree holding a FIFO.
        std::string kind = entry.is_symlink() ? "link" : entry.is_directory() ? "dir" : "file";
        if (kind == "file") {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            kind += ":" + content.str();
        }
        // Cutting off `dir` leaves keys such as /ipsm/inside.fil.
        entries[entry.path().string().substr(dir.size())] = kind;
    }
    return entries;
}

// The temporary stream closes at the end of the statement, so the content is in place for the next
// line. The parent folder must already exist.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The device root is a subfolder of the temporary directory, which leaves room beside it for
// `elsewhere`, a place outside the root that links can point to.
class HostileFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root() + "/ipsm");
        setDeviceRoot(root());
    }
    std::string root() const { return dir_.path() + "/phone"; }
    std::string elsewhere() const { return dir_.path() + "/elsewhere"; }

    testing::TempDir dir_;
};

TEST_F(HostileFilesTest, FilesThatAreNotRegularAreRefusedAtOnceInEveryMode) {
    ASSERT_EQ(::mkfifo((root() + "/ipsm/fifo.fil").c_str(), 0600), 0);
    fs::create_directories(root() + "/ipsm/folder.fil");
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = root() + "/ipsm/socket.fil";
    // The path has to fit the fixed array together with its closing null, hence strictly less.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    // A FIFO nobody writes to would block a plain open (and every read) for ever.
    for (const char16_t* path :
         {u"\\ipsm\\fifo.fil", u"\\ipsm\\folder.fil", u"\\ipsm\\socket.fil"}) {
        // The modes cover reading, updating, appending and truncating, since each could take its
        // own way to the open.
        for (const char16_t* mode : {u"rb", u"r+b", u"ab", u"wb", u"a+b"}) {
            // Narrowing unit by unit is enough for these names and modes, which are plain ASCII.
            SCOPED_TRACE(std::string(path, path + std::char_traits<char16_t>::length(path)) + " " +
                         std::string(mode, mode + std::char_traits<char16_t>::length(mode)));
            SetLastError(0);
            EXPECT_EQ(_wfopen(path, mode), nullptr);
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
    }
    CEGUID volume{};
    EXPECT_FALSE(CeMountDBVol(&volume, const_cast<LPWSTR>(u"\\ipsm\\fifo.fil"), OPEN_ALWAYS));
    // Mounting reports a FIFO as a bad format, unlike _wfopen, which denies access.
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
    ::close(listener);
}

TEST_F(HostileFilesTest, NoPathThroughALinkReadsWritesRenamesOrDeletes) {
    fs::create_directories(elsewhere() + "/windows");
    writeFile(elsewhere() + "/windows/vantrelo.fil", "outside");
    writeFile(elsewhere() + "/secret.fil", "secret");
    writeFile(root() + "/ipsm/inside.fil", "inside");
    fs::create_directory_symlink(elsewhere() + "/windows", root() + "/ipsm/windows");
    fs::create_symlink(elsewhere() + "/secret.fil", root() + "/ipsm/secret.fil");
    // The target does not exist: an open that followed this link in a creating mode would make
    // new.fil outside the root.
    fs::create_symlink(elsewhere() + "/new.fil", root() + "/ipsm/dangling.fil");
    fs::create_directory_symlink("windows", root() + "/ipsm/alias");  // stays inside, still a link
    // Both trees are recorded after the links are made and before the first call, so any later
    // change is the API's doing.
    auto outside = snapshot(elsewhere());
    auto inside = snapshot(root());

    // The link is a middle component in some paths and the last one in others. The alias path
    // crosses two links, alias and then windows, before it leaves the root.
    const char16_t* throughLinks[] = {u"\\ipsm\\windows\\vantrelo.fil", u"\\IPSM\\Windows\\new.fil",
                                      u"\\ipsm\\secret.fil", u"\\ipsm\\dangling.fil",
                                      u"\\ipsm\\alias\\vantrelo.fil"};
    for (const char16_t* path : throughLinks) {
        SCOPED_TRACE(std::string(path, path + std::char_traits<char16_t>::length(path)));
        for (const char16_t* mode : {u"rb", u"r+b", u"ab", u"wb"}) {
            SetLastError(0);
            EXPECT_EQ(_wfopen(path, mode), nullptr);
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
        EXPECT_FALSE(DeleteFileW(path));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(MoveFileExW(path, u"\\ipsm\\moved.fil", MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        // Here the link is on the target side. The refusal must leave inside.fil in place, as the
        // next path uses it as its source again.
        EXPECT_FALSE(MoveFileExW(u"\\ipsm\\inside.fil", path, MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        CEGUID volume{};
        EXPECT_FALSE(CeMountDBVol(&volume, const_cast<LPWSTR>(path), OPEN_ALWAYS));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    // Catches side effects that the return values would not show, such as a truncated
    // vantrelo.fil, a new.fil made outside or a link replaced by a file.
    EXPECT_EQ(snapshot(elsewhere()), outside);
    EXPECT_EQ(snapshot(root()), inside);
}

TEST_F(HostileFilesTest, OverlongPathsAreRefusedBeforeAnyFolderIsMade) {
    std::u16string nested;
    // Makes 160 characters of one-letter folders, so the first refused path fails only at its last
    // name, after 80 folders that could have been created on the way.
    for (int i = 0; i < 80; ++i) {
        nested += u"\\a";
    }
    const std::u16string refused[] = {
        nested + u"\\" + std::u16string(300, u'x'),
        u"\\ipsm\\new\\" + std::u16string(250, u'x'),  // MAX_PATH characters
        // Short enough for the device, but 404 bytes in UTF-8: more than a host name holds.
        u"\\ipsm\\new\\" + std::u16string(200, u'\u00E9') + u".fil",
    };
    auto before = snapshot(root());
    for (const std::u16string& path : refused) {
        SCOPED_TRACE(path.size());
        SetLastError(0);
        EXPECT_EQ(_wfopen(path.c_str(), u"wb"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
        CEGUID volume{};
        EXPECT_FALSE(CeMountDBVol(&volume, const_cast<LPWSTR>(path.c_str()), OPEN_ALWAYS));
        EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    }
    // A folder made before the length check would show up here as /a or /ipsm/new.
    EXPECT_EQ(snapshot(root()), before);

    // One character below the refused length, 10 + 249, and the missing folder is now created.
    std::u16string longest = u"\\ipsm\\new\\" + std::u16string(249, u'x');  // 259 characters
    FILE* f = _wfopen(longest.c_str(), u"wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root() + "/ipsm/new/" + std::string(249, 'x')));
}

TEST_F(HostileFilesTest, NewVolumesAreOwnerOnly) {
    CEGUID volume{};
    ASSERT_TRUE(CeMountDBVol(&volume, const_cast<LPWSTR>(u"\\ipsm\\new\\made.vol"), OPEN_ALWAYS));
    CEDBASEINFO info{};
    // The flag marks the name field as filled in. The structure was zeroed, so the copied name
    // stays null-terminated.
    info.dwFlags = CEDB_VALIDNAME;
    std::u16string name = u"Written";
    std::copy(name.begin(), name.end(), info.szDbaseName);
    EXPECT_NE(CeCreateDatabaseEx(&volume, &info), 0u);
    EXPECT_TRUE(CeUnmountDBVol(&volume));
    struct stat status {};
    ASSERT_EQ(::stat((root() + "/ipsm/new/made.vol").c_str(), &status), 0);
    // The exact mode is compared, so missing owner rights fail as well as extra rights for others.
    // The folder needs 0700 because its owner must be able to search it; the mount created it, as
    // SetUp makes only ipsm.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((root() + "/ipsm/new").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace platform
