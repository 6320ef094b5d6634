/*
 * Checks how backslashed UTF-16 device paths become UTF-8 host paths under a fixed root, and which
 * are refused. Both tests check the result of hostPathOf together with its error code.
 */
#include "files/device_path.h"

#include <gtest/gtest.h>

#include "kernel/device_root.h"
#include "platform/kernel.h"

namespace platform {
namespace {

class DevicePathTest : public ::testing::Test {
  protected:
    void SetUp() override { setDeviceRoot("/dev-root"); }
};

TEST_F(DevicePathTest, MapsUnderTheRootLowerCased) {
    struct Case {
        const char16_t* device;
        const char* host;
    };
    // Repeated and trailing backslashes vanish, and a name without a leading one starts at the
    // root. Dots matter only as a whole component, so a..b and ...x pass.
    for (const Case& c :
         {Case{u"\\ipsm\\windows\\vantrelo.fil", "/dev-root/ipsm/windows/vantrelo.fil"},
          Case{u"\\IPSM\\Windows\\SMSTMP00.FIL", "/dev-root/ipsm/windows/smstmp00.fil"},
          Case{u"\\IPSM\\mxip_initdb.vol", "/dev-root/ipsm/mxip_initdb.vol"},
          Case{u"relative.txt", "/dev-root/relative.txt"}, Case{u"\\a\\\\b\\", "/dev-root/a/b"},
          Case{u"\\Ü\\Straße.fil", "/dev-root/ü/straße.fil"},
          Case{u"\\a..b\\...x", "/dev-root/a..b/...x"}}) {
        // Starting at 99 proves that success stores ERROR_SUCCESS.
        DWORD error = 99;
        auto host = hostPathOf(c.device, &error);
        ASSERT_TRUE(host);
        EXPECT_EQ(*host, c.host);
        EXPECT_EQ(error, ERROR_SUCCESS);
    }
}

TEST_F(DevicePathTest, RefusesWhatCouldLeaveTheRoot) {
    // The length of 8 keeps the embedded null in the view; without it the text would end at \ipsm,
    // a valid path.
    for (std::u16string_view device :
         {std::u16string_view(u"\\ipsm\\..\\..\\etc\\passwd"), std::u16string_view(u".."),
          std::u16string_view(u"\\ipsm\\.\\x"), std::u16string_view(u"/etc/passwd"),
          std::u16string_view(u"\\ipsm/../x"), std::u16string_view(u"C:\\x"),
          std::u16string_view(u"\\ipsm\\a:b"), std::u16string_view(u"\\\\server\\share"),
          std::u16string_view(u"\\ipsm\0\\x", 8), std::u16string_view(u""),
          std::u16string_view(u"\\\\")}) {
        DWORD error = 0;
        EXPECT_FALSE(hostPathOf(device, &error));
        EXPECT_EQ(error, ERROR_INVALID_NAME);
    }
}

}  // namespace
}  // namespace platform
