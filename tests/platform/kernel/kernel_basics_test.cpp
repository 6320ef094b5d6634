#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/kernel.h"

namespace {

TEST(LastError, BelongsToEachThread) {
    SetLastError(ERROR_DISK_FULL);
    DWORD seenByOther = 1;
    DWORD otherThread = 0;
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
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                EnterCriticalSection(&section);  // the same thread may enter again
                ++counter;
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

}  // namespace
