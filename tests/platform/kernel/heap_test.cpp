// Private heaps and local memory. HeapDestroy must free every block: the sanitizer build
// reports a leak when it does not.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel.h"

namespace {

TEST(Heap, BlocksLiveInTheirHeapAndGoWithIt) {
    // A maximum size of 0 lets the heap grow as needed.
    HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 1, 0);
    ASSERT_NE(heap, nullptr);
    void* blocks[100];
    for (int i = 0; i < 100; ++i) {
        // Sizes run from 16 to 16 + 99 * 64 = 6352 bytes. The fill below writes 16 bytes, which
        // fits even the smallest.
        blocks[i] = HeapAlloc(heap, 0, static_cast<SIZE_T>(16 + i * 64));
        ASSERT_NE(blocks[i], nullptr);
        std::memset(blocks[i], i, 16);
    }
    EXPECT_EQ(HeapSize(heap, 0, blocks[3]), 16u + 3 * 64);
    // One block is freed by hand; the other 99 are left for HeapDestroy.
    EXPECT_TRUE(HeapFree(heap, 0, blocks[0]));
    EXPECT_TRUE(HeapDestroy(heap));
    // The heap and its handle are gone.
    EXPECT_EQ(HeapAlloc(heap, 0, 8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Heap, ZeroedAllocationAndGrowingKeepContents) {
    HANDLE heap = HeapCreate(0, 0, 0);
    auto* bytes = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 32));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(bytes[i], 0);
    }
    std::memcpy(bytes, "vantrelo", 8);
    // Growing may move the block, so the pointer is replaced. The first 32 bytes are kept and the
    // flag zeroes the added ones.
    bytes = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, bytes, 4096));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "vantrelo", 8), 0);
    EXPECT_EQ(bytes[4095], 0);
    // Growth that may not move the block fails here. The old block stays valid and goes with the
    // heap.
    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, bytes, 8192), nullptr);
    HeapDestroy(heap);
}

TEST(Heap, MaximumSizeIsEnforced) {
    HANDLE heap = HeapCreate(0, 0, 1000);
    void* first = HeapAlloc(heap, 0, 600);
    EXPECT_NE(first, nullptr);
    // 600 + 600 would pass the limit of 1000. Once the first block is freed its space counts
    // again, so 900 fits.
    EXPECT_EQ(HeapAlloc(heap, 0, 600), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    HeapFree(heap, 0, first);
    EXPECT_NE(HeapAlloc(heap, 0, 900), nullptr);
    HeapDestroy(heap);
    // An initial size above the maximum is refused.
    EXPECT_EQ(HeapCreate(0, 2000, 1000), nullptr);
}

TEST(Heap, ForeignBlocksAndHandlesAreRefused) {
    HANDLE a = HeapCreate(0, 0, 0), b = HeapCreate(0, 0, 0);
    void* block = HeapAlloc(a, 0, 10);
    // The refused call must leave the block untouched, since heap a still has to free it below.
    EXPECT_FALSE(HeapFree(b, 0, block));
    EXPECT_FALSE(CloseHandle(a));  // heaps are released with HeapDestroy only
    EXPECT_TRUE(HeapFree(a, 0, block));
    HeapDestroy(a);
    HeapDestroy(b);
    // A destroyed heap's handle is not accepted a second time.
    EXPECT_FALSE(HeapDestroy(a));
}

TEST(LocalMemory, ZeroInitialisedBlocks) {
    auto* bytes = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 256));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(bytes[i], 0);
    }
    // LocalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(LocalFree(bytes), nullptr);
}

}  // namespace
