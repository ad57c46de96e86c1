#include "platform/present/presentation.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

std::unique_ptr<Presentation>& InstalledPresentation()
{
    static std::unique_ptr<Presentation> installed;
    return installed;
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
    InstalledPresentation() = std::move(presentation);
}

bool HasPresentation()
{
    return InstalledPresentation() != nullptr;
}

}  // namespace platform
