// 16-bit handles for every kind of object the layer hands out. Each entry records its
// kind, and a lookup names the kind it expects, so a handle of another kind is not found.
// Freed values queue up behind every value that is free at that moment, so a handle kept
// after its object is gone stays invalid for as long as 16 bits allow.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/include/module_state.h"

namespace platform {

enum class HandleKind : uint8_t {
    Free,
    LocalMemory,
    GlobalMemory,
    Window,
    Menu,
    Pen,
    Brush,
    Font,
    Bitmap,
    Icon,
    Dc,
};
constexpr size_t kHandleKinds = static_cast<size_t>(HandleKind::Dc) + 1;

class HandleTable {
public:
    // Values below first are never handed out, so fixed handles can use them.
    explicit HandleTable(HANDLE first = 1);
    ~HandleTable();
    HandleTable(HandleTable&& other) noexcept;
    HandleTable& operator=(HandleTable&& other) noexcept;

    // Each kind holds objects of one type.

    // 0 when every value is taken.
    template <class T> HANDLE Add(HandleKind kind, std::unique_ptr<T> object)
    {
        const HANDLE handle = Insert(kind, object.get(), [](void* p) { delete static_cast<T*>(p); });
        if (handle) object.release();
        return handle;
    }

    // nullptr unless the handle is live and of that kind.
    template <class T> T* Find(HANDLE handle, HandleKind kind) const
    {
        if (handle >= entries_.size()) return nullptr;
        const Entry& e = entries_[handle];
        return e.kind == kind ? static_cast<T*>(e.object) : nullptr;
    }

    HandleKind KindOf(HANDLE handle) const
    {
        return handle < entries_.size() ? entries_[handle].kind : HandleKind::Free;
    }

    // Hands the object back to the caller, who may still need it while it finishes.
    template <class T> std::unique_ptr<T> Remove(HANDLE handle, HandleKind kind)
    {
        if (!Find<T>(handle, kind)) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(Release(handle)));
    }

    size_t Live(HandleKind kind) const { return live_[static_cast<size_t>(kind)]; }
    size_t Live() const { return order_.size(); }

    // visit(handle, object) for every live handle of the kind; visit must not add or remove.
    template <class T, class F> void ForEach(HandleKind kind, F&& visit) const
    {
        for (HANDLE handle : order_)
            if (entries_[handle].kind == kind) visit(handle, *static_cast<T*>(entries_[handle].object));
    }

private:
    using Destroy = void (*)(void*);
    // 16 bytes, so that finding an entry is a shift, not a multiplication.
    struct Entry {
        void* object = nullptr;
        HandleKind kind = HandleKind::Free;
        uint16_t position = 0;   // in order_
    };

    HANDLE Insert(HandleKind kind, void* object, Destroy destroy);
    void* Release(HANDLE handle);
    void DestroyLive();

    std::vector<Entry> entries_;   // indexed by handle value, grown as values are first used
    uint32_t fresh_;               // the lowest value never handed out; past 0xFFFF when all were
    std::deque<HANDLE> freed_;     // freed values, the oldest first
    std::vector<HANDLE> order_;    // the live handles, for ForEach
    size_t live_[kHandleKinds] = {};
    Destroy destroy_[kHandleKinds] = {};   // how each kind's objects are deleted
};

// Values below this are fixed handles that live outside any table: system colour brushes
// (COLOR_* + 1), the system cursors and module instances.
constexpr HANDLE kFirstObjectHandle = 32;

// The one table of windows, menus and GDI objects. Inline, as every GDI call looks here.
struct ObjectHandles {
    HandleTable table{kFirstObjectHandle};
};

inline HandleTable& Handles()
{
    static ModuleState<ObjectHandles> handles(StateLayer::Kernel);
    return handles->table;
}

}  // namespace platform
