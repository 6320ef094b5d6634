/*
 * Checks small kernel services that share little state: the last error, critical sections,
 * handles, number formatting, debug output and hex coding. The thread tests start real threads and
 * join them before looking at the results. The formatting, debug output and hex tests are mostly
 * tables of input and exact expected output, including what must be refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kernel/hex.h"
#include "platform/kernel.h"
#include "platform/wide_string.h"

namespace {

TEST(LastError, BelongsToEachThread) {
    SetLastError(ERROR_DISK_FULL);
    // Starts at 1 so that the ERROR_SUCCESS expected below can only come from the new thread's own
    // read.
    DWORD seenByOther = 1;
    DWORD otherThread = 0;
    // Joined at once, so the captured locals outlive the thread and its writes are visible
    // afterwards.
    std::thread([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
        otherThread = GetCurrentThreadId();
    }).join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_NE(otherThread, GetCurrentThreadId());
}

TEST(CriticalSection, ExcludesOtherThreadsAndNests) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    // A plain long on purpose: without exclusion, increments from the four threads could be lost
    // and the sum would miss 40000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                EnterCriticalSection(&section);  // the same thread may enter again
                ++counter;
                // Each enter needs its own leave; the section becomes free for other threads only
                // after the second.
                LeaveCriticalSection(&section);
                LeaveCriticalSection(&section);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&section);
}

TEST(CloseHandle, RefusesWhatIsNotOpen) {
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345678)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_FALSE(CloseHandle(mutex));
}

TEST(WideFormatting, NumbersOnlyWithinTheBuffer) {
    WCHAR text[16];
    // The result counts characters without the terminator: 4 + 4 * 2 = 12.
    EXPECT_EQ(wnsprintfW(text, 16, u"%04d%02d%02d%02d%02d", 2026, 1, 2, 9, 5), 12);
    EXPECT_EQ(std::u16string(text), u"202601020905");
    EXPECT_EQ(wnsprintfW(text, 16, u"%02d/%d %x%%", 7, -3, 255), 9);
    EXPECT_EQ(std::u16string(text), u"07/-3 ff%");
    // Cut to the buffer, always terminated.
    EXPECT_EQ(wnsprintfW(text, 5, u"%d", 1234567), 4);
    EXPECT_EQ(std::u16string(text), u"1234");
    // "%d" alone, as tables are filled, gives what the C library gives, cut the same way.
    for (int value : {0, 7, -3, 2147483647, -2147483647 - 1}) {
        for (int size : {1, 2, 16}) {
            char expected[16];
            std::snprintf(expected, static_cast<size_t>(size), "%d", value);
            // snprintf returns the uncut length, so the expected count is taken from the text it
            // left. At size 1 that is 0, with only a terminator.
            EXPECT_EQ(wnsprintfW(text, size, u"%d", value),
                      static_cast<int>(std::strlen(expected)));
            EXPECT_EQ(std::u16string(text),
                      std::u16string(expected, expected + std::strlen(expected)))
                << value << " in " << size;
        }
    }
    // Anything but an int conversion, or a format outside ASCII, is refused.
    for (const char16_t* format : {u"%s", u"%ld", u"%*d", u"%f", u"\u00E9%d", u"%"}) {
        // A refused format also empties the buffer, so no text from an earlier call remains in it.
        EXPECT_EQ(wnsprintfW(text, 16, format, 1), -1);
        EXPECT_EQ(text[0], 0);
    }
}

TEST(OutputDebugString, WritesOneLineOfTheDeviceLog) {
    struct Case {
        const char16_t* text;
        std::string line;
    };
    const Case cases[] = {
        {u"status not saved\r\n", "vantrelo: status not saved\n"},
        {u"two\nlines\n", "vantrelo: two lines\n"},
        {u"Grüße", "vantrelo: Grüße\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // Line ends at the end of the text are dropped, one inside it becomes a space, and exactly
        // one newline is added. Characters outside ASCII come out as UTF-8.
        OutputDebugStringW(c.text);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    }
    ::testing::internal::CaptureStderr();
    // A null text writes nothing, not even the prefix.
    OutputDebugStringW(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Hex, EncodesEveryByteAndDecodesOnlyWholeDigitPairs) {
    EXPECT_EQ(platform::hexEncode(""), "");
    // The length is given because the bytes contain a zero, which would otherwise end the string.
    EXPECT_EQ(platform::hexEncode(std::string("A\0\xff\n", 4)), "4100ff0a");
    struct Case {
        const char* digits;
        std::optional<std::string> bytes;
    };
    // Digits may be upper or lower case, though encoding writes lower case. Empty input is a valid
    // empty result, unlike an odd count or a foreign character, which give no value.
    for (const Case& c :
         {Case{"", ""}, Case{"4100ff0a", std::string("A\0\xff\n", 4)}, Case{"4A4b", "JK"},
          Case{"4", std::nullopt}, Case{"zz", std::nullopt}, Case{"41 42", std::nullopt},
          Case{"0x41", std::nullopt}, Case{"4g", std::nullopt}, Case{"-1", std::nullopt}}) {
        EXPECT_EQ(platform::hexDecode(c.digits), c.bytes) << c.digits;
    }
}

}  // namespace
