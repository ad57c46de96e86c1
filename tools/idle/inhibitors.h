// The inhibitors that programs hold on the session bus (org.freedesktop.ScreenSaver's
// Inhibit and UnInhibit), by the bus name of their holder, so that a holder that leaves
// the bus gives back what it held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace idle {

class Inhibitors {
public:
    // A new cookie for holder: never 0, and never one that is still held.
    uint32_t Add(const std::string& holder);
    // False when cookie is not one that holder holds; then nothing changes.
    bool Release(const std::string& holder, uint32_t cookie);
    // The holder left the bus: its cookies go. Returns how many it held.
    std::size_t DropHolder(const std::string& holder);
    bool Held() const { return !held_.empty(); }

private:
    std::map<uint32_t, std::string> held_;
    uint32_t next_ = 1;
};

}  // namespace idle
