/*
 * Fixes the behaviour of the local and global heap calls: zeroed memory, nested locks, refused
 * handles, injected failures and a size limit. The tests compare one shared count of live blocks
 * with exact numbers, so a test must free what it allocates or a later count is off.
 */
#include <cstring>
#include <set>

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/include/platform_testing.h"

namespace {

using platform_testing::LiveMemoryBlocks;

TEST(LocalMemory, AMoveableBlockLocksToItsBytesAndIsFreedOnce)
{
    const HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 4096);
    ASSERT_NE(block, 0);
    EXPECT_EQ(LiveMemoryBlocks(), 1u);
    auto* bytes = static_cast<unsigned char*>(LocalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << i;
    std::memset(bytes, 0xAB, 4096);

    // Locks nest: the block stays locked until the last unlock, which reports 0.
    EXPECT_EQ(LocalLock(block), bytes);
    EXPECT_NE(LocalUnlock(block), FALSE);
    EXPECT_EQ(LocalUnlock(block), FALSE);
    // An unlock too many reports 0 as well, and the block can still be locked afterwards with its
    // bytes intact.
    EXPECT_EQ(LocalUnlock(block), FALSE);
    EXPECT_EQ(static_cast<unsigned char*>(LocalLock(block))[4095], 0xAB);

    // The lock taken on the line above is still held, yet the free succeeds.
    EXPECT_EQ(LocalFree(block), 0);
    EXPECT_EQ(LiveMemoryBlocks(), 0u);
    EXPECT_EQ(LocalFree(block), block);   // a stale handle is refused
    EXPECT_EQ(LocalLock(block), nullptr);
    EXPECT_EQ(LocalLock(0), nullptr);
}

TEST(LocalMemory, AFreedHandleIsNotHandedOutAgainAtOnce)
{
    std::set<HLOCAL> seen;
    for (int i = 0; i < 100; ++i) {
        const HLOCAL block = LocalAlloc(LMEM_MOVEABLE, 16);
        ASSERT_NE(block, 0);
        // insert gives false for a handle already in the set, so a reuse within the 100 rounds
        // fails here.
        EXPECT_TRUE(seen.insert(block).second);
        LocalFree(block);
    }
}

TEST(Memory, LocalAndGlobalHandlesAreNotInterchangeable)
{
    const HLOCAL local = LocalAlloc(LMEM_FIXED, 8);
    const HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100000);
    ASSERT_NE(local, 0);
    ASSERT_NE(global, 0);
    EXPECT_EQ(GlobalLock(local), nullptr);
    EXPECT_EQ(LocalLock(global), nullptr);
    // A refused free returns its argument, while success returns 0; the count of 2 shows both
    // blocks are still there.
    EXPECT_EQ(GlobalFree(local), local);
    EXPECT_EQ(LiveMemoryBlocks(), 2u);
    EXPECT_NE(GlobalLock(global), nullptr);
    EXPECT_EQ(GlobalUnlock(global), FALSE);
    EXPECT_EQ(GlobalFree(global), 0);
    EXPECT_EQ(LocalFree(local), 0);
    EXPECT_EQ(LiveMemoryBlocks(), 0u);
}

TEST(Memory, InjectedFailuresReturnZeroForEachHeapApart)
{
    // The heaps count their failures separately: two local calls and one global call fail, then
    // the third local and the second global succeed.
    platform_testing::FailNextLocalAllocs(2);
    platform_testing::FailNextGlobalAllocs(1);
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 4096), 0);
    const HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_EQ(global, 0);
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 4096), 0);
    const HLOCAL local = LocalAlloc(LMEM_MOVEABLE, 4096);
    EXPECT_NE(local, 0);
    const HGLOBAL later = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_NE(later, 0);
    EXPECT_EQ(LiveMemoryBlocks(), 2u);
    LocalFree(local);
    GlobalFree(later);
}

TEST(Memory, AGlobalBlockAboveTheLimitFails)
{
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, DWORD{64} << 20), 0);
    EXPECT_EQ(LiveMemoryBlocks(), 0u);
    // A block of zero bytes is still a block and locks to a usable address.
    const HLOCAL empty = LocalAlloc(LMEM_MOVEABLE, 0);
    EXPECT_NE(LocalLock(empty), nullptr);
    LocalFree(empty);
}

}  // namespace
