#include "platform/present/presentation.h"

#include <cstdio>
#include <cstdlib>

#include "platform/include/module_state.h"
#include "platform/kernel/clock.h"

namespace platform {

namespace {

struct PresentationSlot {
    std::unique_ptr<Presentation> presentation;

    PresentationSlot() = default;
    PresentationSlot(PresentationSlot&&) = default;
    PresentationSlot& operator=(PresentationSlot&&) = default;
    // At exit or a reset the kernel's clock must not go on asking a presentation that is gone.
    ~PresentationSlot() { InstallClock(nullptr); }
};

std::unique_ptr<Presentation>& InstalledPresentation()
{
    static ModuleState<PresentationSlot> installed(StateLayer::Presentation);
    return installed->presentation;
}

uint32_t PresentationNow()
{
    return InstalledPresentation()->NowMs();
}

}  // namespace

Presentation& CurrentPresentation()
{
    auto& installed = InstalledPresentation();
    if (!installed) {
        // Every caller runs after start-up or a test has installed one; going on would
        // only move the fault somewhere less obvious.
        std::fputs("quoravel: the window system was used before a presentation was installed\n", stderr);
        std::abort();
    }
    return *installed;
}

void InstallPresentation(std::unique_ptr<Presentation> presentation)
{
    // The presentation owns time: the real display's clock, or the tests' virtual one. The
    // one that goes may still ask the time while it is destroyed.
    InstallClock(nullptr);
    InstalledPresentation() = std::move(presentation);
    if (HasPresentation()) InstallClock(PresentationNow);
}

bool HasPresentation()
{
    return InstalledPresentation() != nullptr;
}

}  // namespace platform
