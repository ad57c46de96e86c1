/*
 * Keeps entries_, indexed by handle, in step with order_, a dense list of live handles, through
 * the position each entry stores. Insert appends to order_ and Release fills the gap, so neither
 * searches it. Release checks nothing itself; Remove calls Find first.
 */
#include "platform/kernel/handle_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform {

HandleTable::HandleTable(HANDLE first) : fresh_(first ? first : 1) {}

HandleTable::~HandleTable() { DestroyLive(); }

// order_ is still empty here, so the assignment destroys nothing before taking over.
HandleTable::HandleTable(HandleTable&& other) noexcept : fresh_(other.fresh_) { *this = std::move(other); }

HandleTable& HandleTable::operator=(HandleTable&& other) noexcept
{
    if (this == &other) return *this;
    DestroyLive();
    entries_ = std::exchange(other.entries_, {});
    fresh_ = other.fresh_;
    freed_ = std::exchange(other.freed_, {});
    order_ = std::exchange(other.order_, {});
    std::copy(std::begin(other.live_), std::end(other.live_), live_);
    std::copy(std::begin(other.destroy_), std::end(other.destroy_), destroy_);
    return *this;
}

void HandleTable::DestroyLive()
{
    for (HANDLE handle : order_) destroy_[static_cast<size_t>(entries_[handle].kind)](entries_[handle].object);
    order_.clear();
}

HANDLE HandleTable::Insert(HandleKind kind, void* object, Destroy destroy)
{
    // Values never used yet come first, in order, as if they had been freed before any
    // real free: the queue starts as the whole range without being built.
    HANDLE handle;
    if (fresh_ <= 0xFFFF) {
        handle = static_cast<HANDLE>(fresh_++);
        // With first at 32, the first insert makes 33 entries; 0 to 31 stay Free, so Find rejects
        // them.
        entries_.resize(size_t{handle} + 1);
    } else if (!freed_.empty()) {
        handle = freed_.front();
        freed_.pop_front();
    } else {
        return 0;
    }
    Entry& e = entries_[handle];
    e.object = object;
    e.kind = kind;
    e.position = static_cast<uint16_t>(order_.size());
    order_.push_back(handle);
    ++live_[static_cast<size_t>(kind)];
    destroy_[static_cast<size_t>(kind)] = destroy;
    return handle;
}

void* HandleTable::Release(HANDLE handle)
{
    Entry& e = entries_[handle];
    void* object = e.object;
    --live_[static_cast<size_t>(e.kind)];
    // The last handle moves into the gap: releasing A from A, B, C leaves C, B.
    const HANDLE last = order_.back();
    order_[e.position] = last;
    entries_[last].position = e.position;
    order_.pop_back();
    // Cleared only now, as last may be this same handle, whose position was just written.
    e = Entry{};
    freed_.push_back(handle);
    return object;
}

}  // namespace platform
