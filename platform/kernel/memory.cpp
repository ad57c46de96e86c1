#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <windows.h>

#include "platform/include/platform_testing.h"

namespace {

enum class Heap : uint8_t { None, Local, Global };

struct Block {
    Heap heap = Heap::None;
    uint16_t locks = 0;
    std::unique_ptr<unsigned char[]> bytes;
};

// Handles are 16-bit entries of one table for both heaps, so that a local handle is never
// taken for a global one. Entry 0 is "no handle".
constexpr size_t HandleCount = 0x10000;
// The local heap lived in a 64 KiB segment; a global block was limited to 16 MiB less 64 KiB.
constexpr DWORD GlobalBlockLimit = 16 * 1024 * 1024 - 64 * 1024;

struct HandleTable {
    std::vector<Block> blocks;   // grows as handles are first handed out: a full table is 1 MiB
    size_t next = 1;   // handed out round the table, so a freed handle is not reused at once
    size_t live = 0;
    int failLocal = 0;
    int failGlobal = 0;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

bool TakeInjectedFailure(int& pending)
{
    if (pending <= 0) return false;
    --pending;
    return true;
}

HANDLE Allocate(Heap heap, UINT flags, size_t bytes)
{
    HandleTable& table = Table();
    if (table.live + 1 >= HandleCount) return 0;
    // A zero-byte block still gets storage, so that locking it gives a usable pointer.
    const size_t size = bytes ? bytes : 1;
    std::unique_ptr<unsigned char[]> storage(flags & LMEM_ZEROINIT ? new (std::nothrow) unsigned char[size]()
                                                                   : new (std::nothrow) unsigned char[size]);
    if (!storage) return 0;
    for (size_t tried = 0; tried < HandleCount; ++tried) {
        const size_t index = table.next;
        table.next = table.next + 1 < HandleCount ? table.next + 1 : 1;
        if (index >= table.blocks.size()) table.blocks.resize(index + 1);
        Block& block = table.blocks[index];
        if (block.heap != Heap::None) continue;
        block.heap = heap;
        block.locks = 0;
        block.bytes = std::move(storage);
        ++table.live;
        return static_cast<HANDLE>(index);
    }
    return 0;
}

Block* Find(Heap heap, HANDLE handle)
{
    std::vector<Block>& blocks = Table().blocks;
    if (handle == 0 || handle >= blocks.size()) return nullptr;
    return blocks[handle].heap == heap ? &blocks[handle] : nullptr;
}

void* Lock(Heap heap, HANDLE handle)
{
    Block* block = Find(heap, handle);
    if (!block) return nullptr;
    if (block->locks < UINT16_MAX) ++block->locks;
    return block->bytes.get();
}

// Nonzero while the block stays locked, as the platform reports it.
BOOL Unlock(Heap heap, HANDLE handle)
{
    Block* block = Find(heap, handle);
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks != 0;
}

// 0 on success; the handle itself when it names no block of that heap.
HANDLE Free(Heap heap, HANDLE handle)
{
    Block* block = Find(heap, handle);
    if (!block) return handle;
    *block = Block{};
    --Table().live;
    return 0;
}

}  // namespace

HLOCAL LocalAlloc(UINT uFlags, UINT uBytes)
{
    if (TakeInjectedFailure(Table().failLocal)) return 0;
    return Allocate(Heap::Local, uFlags, uBytes);
}

void* LocalLock(HLOCAL hMem) { return Lock(Heap::Local, hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return Unlock(Heap::Local, hMem); }
HLOCAL LocalFree(HLOCAL hMem) { return Free(Heap::Local, hMem); }

HGLOBAL GlobalAlloc(UINT uFlags, DWORD dwBytes)
{
    if (TakeInjectedFailure(Table().failGlobal)) return 0;
    if (dwBytes > GlobalBlockLimit) return 0;
    return Allocate(Heap::Global, uFlags, dwBytes);
}

void* GlobalLock(HGLOBAL hMem) { return Lock(Heap::Global, hMem); }
BOOL GlobalUnlock(HGLOBAL hMem) { return Unlock(Heap::Global, hMem); }
HGLOBAL GlobalFree(HGLOBAL hMem) { return Free(Heap::Global, hMem); }

namespace platform_testing {

size_t LiveMemoryBlocks() { return Table().live; }
void FailNextLocalAllocs(int n) { Table().failLocal = n; }
void FailNextGlobalAllocs(int n) { Table().failGlobal = n; }

}  // namespace platform_testing
