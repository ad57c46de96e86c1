/*
 * Hands out cookies from a counter that skips 0 and those still held, even after it wraps, and
 * keeps each with its holder's name, which must match for a release.
 */
#include "tools/idle/inhibitors.h"

namespace idle {

uint32_t Inhibitors::Add(const std::string& holder)
{
    while (next_ == 0 || held_.count(next_)) ++next_;
    held_.emplace(next_, holder);
    return next_++;
}

bool Inhibitors::Release(const std::string& holder, uint32_t cookie)
{
    const auto found = held_.find(cookie);
    if (found == held_.end() || found->second != holder) return false;
    held_.erase(found);
    return true;
}

std::size_t Inhibitors::DropHolder(const std::string& holder)
{
    std::size_t dropped = 0;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->second == holder) {
            // erase returns the next entry, as the erased iterator is no longer valid.
            it = held_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

}  // namespace idle
