// The real-display presentations' clock: milliseconds since the presentation began.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform::x11 {

class RealClock {
public:
    uint32_t NowMs() const
    {
        const auto since = std::chrono::steady_clock::now() - start_;
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace platform::x11
