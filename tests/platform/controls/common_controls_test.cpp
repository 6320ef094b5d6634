// The common control classes exist once a program asks for them.
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/kernel.h"
#include "testing/device_fixture.h"

namespace platform::testing {
namespace {

using CommonControlsTest = DeviceTest;

// The same create() call runs before and after registration, so the InitCommonControlsEx call
// between them is what makes the difference.
TEST_F(CommonControlsTest, TheListViewNeedsInitCommonControlsEx) {
    HWND top = CreateWindowExW(0, u"Dialog", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    auto create = [&] {
        return CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr,
                               nullptr);
    };
    EXPECT_EQ(create(), nullptr);
    // The error code is read straight after the failed create, before another call can replace it.
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // The first field must be the structure's size, two DWORDs or 8 bytes, so 12 is refused even
    // though the class mask is valid.
    INITCOMMONCONTROLSEX wrongSize{12, ICC_LISTVIEW_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&wrongSize));
    INITCOMMONCONTROLSEX init{8, 0x133};
    EXPECT_TRUE(InitCommonControlsEx(&init));
    EXPECT_NE(create(), nullptr);
    EXPECT_NE(CreateWindowExW(0, u"static", u"Message:", WS_CHILD | WS_VISIBLE | WS_GROUP, 0, 0, 40,
                              10, top, nullptr, nullptr, nullptr),
              nullptr);
}

}  // namespace
}  // namespace platform::testing
