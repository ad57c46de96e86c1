// 16-bit handles into a table of objects. A handle carries a slot number and the slot's
// generation, so a handle kept after its object was freed is rejected instead of reaching
// whatever took the slot later. Fresh slots are used before freed ones, and freed ones in
// the order they were freed, so a value comes back only after tens of thousands of others.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

template <typename T>
class HandleTable {
public:
    static constexpr int kSlotBits = 11;
    static constexpr uint16_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr size_t kCapacity = kSlotMask;   // slot 0 is never used, so no handle is 0

    // 0 when the table is full.
    uint16_t Add(std::unique_ptr<T> object)
    {
        uint16_t slot = 0;
        if (slots_.size() < kCapacity) {
            slots_.emplace_back();
            slot = static_cast<uint16_t>(slots_.size());
        } else if (!free_.empty()) {
            slot = free_.front();
            free_.pop_front();
        } else {
            return 0;
        }
        Slot& s = slots_[slot - 1];
        s.object = std::move(object);
        ++live_;
        return static_cast<uint16_t>((s.generation << kSlotBits) | slot);
    }

    T* Find(uint16_t handle) const
    {
        const uint16_t slot = handle & kSlotMask;
        if (slot == 0 || slot > slots_.size()) return nullptr;
        const Slot& s = slots_[slot - 1];
        if (!s.object || s.generation != (handle >> kSlotBits)) return nullptr;
        return s.object.get();
    }

    // Hands the object back to the caller, who may still need it while it finishes.
    std::unique_ptr<T> Remove(uint16_t handle)
    {
        if (!Find(handle)) return nullptr;
        const uint16_t slot = handle & kSlotMask;
        Slot& s = slots_[slot - 1];
        std::unique_ptr<T> object = std::move(s.object);
        s.generation = static_cast<uint16_t>((s.generation + 1) & ((1u << (16 - kSlotBits)) - 1));
        free_.push_back(slot);
        --live_;
        return object;
    }

    size_t Live() const { return live_; }

    template <typename F>
    void ForEach(F&& f) const
    {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object)
                f(static_cast<uint16_t>((slots_[i].generation << kSlotBits) | (i + 1)), *slots_[i].object);
    }

private:
    struct Slot {
        std::unique_ptr<T> object;
        uint16_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::deque<uint16_t> free_;
    size_t live_ = 0;
};

}  // namespace platform
