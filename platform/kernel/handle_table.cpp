#include "platform/kernel/handle_table.h"

namespace platform {

HandleTable::HandleTable(HANDLE first) : fresh_(first ? first : 1) {}

HANDLE HandleTable::Insert(HandleKind kind, void* object, Destroy destroy)
{
    // Values never used yet come first, in order, as if they had been freed before any
    // real free: the queue starts as the whole range without being built.
    HANDLE handle;
    if (fresh_ <= 0xFFFF) {
        handle = static_cast<HANDLE>(fresh_++);
        entries_.resize(size_t{handle} + 1);
    } else if (!freed_.empty()) {
        handle = freed_.front();
        freed_.pop_front();
    } else {
        return 0;
    }
    Entry& e = entries_[handle];
    e.object = std::unique_ptr<void, Deleter>(object, Deleter{destroy});
    e.kind = kind;
    e.position = static_cast<uint16_t>(order_.size());
    order_.push_back(handle);
    ++live_[static_cast<size_t>(kind)];
    return handle;
}

void* HandleTable::Release(HANDLE handle)
{
    Entry& e = entries_[handle];
    void* object = e.object.release();
    --live_[static_cast<size_t>(e.kind)];
    const HANDLE last = order_.back();
    order_[e.position] = last;
    entries_[last].position = e.position;
    order_.pop_back();
    e = Entry{};
    freed_.push_back(handle);
    return object;
}

}  // namespace platform
