#include "platform/include/module_state.h"

#include <vector>

#include "platform/include/platform_testing.h"

namespace platform {

namespace {

struct Registered {
    StateLayer layer;
    void* state;
    void (*destroy)(void*);
    void (*make)(void*);
};

// Made on first use, since modules register while static objects are still being made.
std::vector<Registered>& Registry()
{
    static std::vector<Registered> registry;
    return registry;
}

constexpr int kTopLayer = static_cast<int>(StateLayer::Help);

}  // namespace

void RegisterModuleState(StateLayer layer, void* state, void (*destroy)(void*), void (*make)(void*))
{
    Registry().push_back({layer, state, destroy, make});
}

}  // namespace platform

void platform_testing::ResetPlatform()
{
    using platform::Registered;
    // By copy and by count: what goes may use a module for the first time, which registers it.
    const std::vector<Registered> live = platform::Registry();
    for (int layer = platform::kTopLayer; layer >= 0; --layer)
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            if (static_cast<int>(it->layer) == layer) it->destroy(it->state);
    // A module first used while the others went is made again too: it may have been made
    // from state that is gone now.
    const std::vector<Registered> all = platform::Registry();
    for (int layer = 0; layer <= platform::kTopLayer; ++layer)
        for (const Registered& r : all)
            if (static_cast<int>(r.layer) == layer) r.make(r.state);
}
