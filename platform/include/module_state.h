// The mutable state of the layer and of the libraries built on it (the common dialogs,
// help), one object per module. Each registers itself when it is made, so that tests can
// put everything back as a fresh process has it (platform_testing::ResetPlatform) without
// knowing every module. The program keeps its own state and never uses this.
#pragma once

#include <optional>
#include <utility>

namespace platform {

// A reset first destroys every module's state from the top layer down, so that nothing
// goes on pointing into a layer that has already been emptied, and then makes them again
// from the bottom up, so that a fresh state can use the fresh layers below it (GDI's stock
// objects take their handles from the kernel's table).
enum class StateLayer { Kernel, Presentation, Gdi, User, Controls, CommonDialogs, Help };

void RegisterModuleState(StateLayer layer, void* state, void (*destroy)(void*), void (*make)(void*));

// A module's state: a type whose default construction gives the start values (a struct
// with default member initialisers). A fresh one is made in the same place, so references
// to its members stay good across a reset.
template <typename T>
class ModuleState {
public:
    explicit ModuleState(StateLayer layer) : state_(std::in_place)
    {
        RegisterModuleState(layer, this, &Destroy, &Make);
    }
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;

    T* operator->() { return &*state_; }
    T& operator*() { return *state_; }

private:
    static void Destroy(void* self) { static_cast<ModuleState*>(self)->state_.reset(); }
    static void Make(void* self) { static_cast<ModuleState*>(self)->state_.emplace(); }

    std::optional<T> state_;
};

}  // namespace platform
