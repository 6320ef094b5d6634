// Two devices in turn in one process: the second starts with nothing of the first.
#include <gtest/gtest.h>

#include "gdi/recorder.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/sms.h"
#include "platform/user.h"
#include "runtime/device_runtime.h"
#include "testing/temp_dir.h"

namespace platform::testing {
namespace {

void start(const TempDir& root) {
    DeviceOptions options;
    options.root = root.path();
    std::string error;
    ASSERT_TRUE(startDevice(std::move(options), &error)) << error;
}

LRESULT CALLBACK plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(DeviceServices, ASecondDeviceStartsWithNoneOfTheFirstsState) {
    TempDir firstRoot, secondRoot;
    WNDCLASSW plain{};
    plain.lpfnWndProc = plainProcedure;
    plain.lpszClassName = u"Plain";

    // The first device is left with all of it in use: a window of a class of its own, a
    // mutex, an open file, an SMS connection and drawing on record.
    start(firstRoot);
    ASSERT_NE(RegisterClassW(&plain), 0);
    HWND window = CreateWindowExW(0, u"Plain", u"first", WS_POPUP | WS_VISIBLE, 0, 20, 176, 180,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"first");
    ASSERT_NE(mutex, nullptr);
    FILE* file = _wfopen(u"\\ipsm\\open.fil", u"wb");
    ASSERT_NE(file, nullptr);
    SMS_HANDLE sms = nullptr;
    ASSERT_EQ(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &sms, nullptr), S_OK);
    gdi::recorder().start();
    HDC dc = GetDC(window);
    RECT r{0, 0, 10, 10};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ReleaseDC(window, dc);
    ASSERT_FALSE(gdi::recorder().calls().empty());
    stopDevice();

    start(secondRoot);
    EXPECT_EQ(FindWindowW(u"Plain", u"first"), nullptr);
    EXPECT_NE(RegisterClassW(&plain), 0);  // the name is free again
    EXPECT_FALSE(CloseHandle(mutex));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_NE(_fchsize(file, 0), 0);  // a stream of another device
    EXPECT_EQ(SmsClose(sms), E_HANDLE);
    EXPECT_FALSE(gdi::recorder().recording());
    EXPECT_TRUE(gdi::recorder().calls().empty());
    stopDevice();
    std::fclose(file);  // the stream itself is the program's, whichever device is running
}

}  // namespace
}  // namespace platform::testing
