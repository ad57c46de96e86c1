#include <cstdint>
#include <cstdlib>
#include <memory>

#include <windows.h>

#include "platform/include/module_state.h"
#include "platform/include/platform_testing.h"
#include "platform/kernel/handle_table.h"

namespace {

using platform::HandleKind;

struct Block {
    uint16_t locks = 0;
    std::unique_ptr<unsigned char[]> bytes;
};

// The local heap lived in a 64 KiB segment; a global block was limited to 16 MiB less 64 KiB.
constexpr DWORD GlobalBlockLimit = 16 * 1024 * 1024 - 64 * 1024;

struct MemoryState {
    // Local and global blocks share a table of their own, apart from windows and GDI
    // objects: a local handle is never taken for a global one, and the program's blocks
    // do not use up the values that keep a freed DC or window handle from coming back.
    platform::HandleTable blocks;
    int failLocal = 0;
    int failGlobal = 0;
};

MemoryState& State()
{
    static platform::ModuleState<MemoryState> state(platform::StateLayer::Kernel);
    return *state;
}

bool TakeInjectedFailure(int& pending)
{
    if (pending <= 0) return false;
    --pending;
    return true;
}

HANDLE Allocate(HandleKind heap, UINT flags, size_t bytes)
{
    // A zero-byte block still gets storage, so that locking it gives a usable pointer.
    const size_t size = bytes ? bytes : 1;
    auto block = std::make_unique<Block>();
    block->bytes.reset(flags & LMEM_ZEROINIT ? new (std::nothrow) unsigned char[size]()
                                             : new (std::nothrow) unsigned char[size]);
    if (!block->bytes) return 0;
    return State().blocks.Add(heap, std::move(block));
}

Block* Find(HandleKind heap, HANDLE handle) { return State().blocks.Find<Block>(handle, heap); }

void* Lock(HandleKind heap, HANDLE handle)
{
    Block* block = Find(heap, handle);
    if (!block) return nullptr;
    if (block->locks < UINT16_MAX) ++block->locks;
    return block->bytes.get();
}

// Nonzero while the block stays locked, as the platform reports it.
BOOL Unlock(HandleKind heap, HANDLE handle)
{
    Block* block = Find(heap, handle);
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks != 0;
}

// 0 on success; the handle itself when it names no block of that heap.
HANDLE Free(HandleKind heap, HANDLE handle)
{
    return State().blocks.Remove<Block>(handle, heap) ? 0 : handle;
}

}  // namespace

HLOCAL LocalAlloc(UINT uFlags, UINT uBytes)
{
    if (TakeInjectedFailure(State().failLocal)) return 0;
    return Allocate(HandleKind::LocalMemory, uFlags, uBytes);
}

void* LocalLock(HLOCAL hMem) { return Lock(HandleKind::LocalMemory, hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return Unlock(HandleKind::LocalMemory, hMem); }
HLOCAL LocalFree(HLOCAL hMem) { return Free(HandleKind::LocalMemory, hMem); }

HGLOBAL GlobalAlloc(UINT uFlags, DWORD dwBytes)
{
    if (TakeInjectedFailure(State().failGlobal)) return 0;
    if (dwBytes > GlobalBlockLimit) return 0;
    return Allocate(HandleKind::GlobalMemory, uFlags, dwBytes);
}

void* GlobalLock(HGLOBAL hMem) { return Lock(HandleKind::GlobalMemory, hMem); }
BOOL GlobalUnlock(HGLOBAL hMem) { return Unlock(HandleKind::GlobalMemory, hMem); }
HGLOBAL GlobalFree(HGLOBAL hMem) { return Free(HandleKind::GlobalMemory, hMem); }

namespace platform_testing {

size_t LiveMemoryBlocks() { return State().blocks.Live(); }
void FailNextLocalAllocs(int n) { State().failLocal = n; }
void FailNextGlobalAllocs(int n) { State().failGlobal = n; }

}  // namespace platform_testing
