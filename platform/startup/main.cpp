// The platform's start-up: forms the command tail, recognises a running copy, opens the
// display and hands over to the program's WinMain.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/kernel/module.h"
#include "platform/present/sdl/sdl_presentation.h"
#include "platform/startup/command_tail.h"
#include "platform/startup/instance_lock.h"

int main(int argc, char** argv)
{
    std::string tail = platform::CommandTail(argc, argv);
    HINSTANCE instance = platform::RegisterModule(&QuoravelResources);
    HINSTANCE previous = platform::TakeInstanceLock() ? 0 : instance;

    std::string error;
    auto presentation = platform::sdl::CreateSdlPresentation(error);
    if (!presentation) {
        std::fprintf(stderr, "quoravel: cannot open the display: %s\n", error.c_str());
        return 1;
    }
    platform::InstallPresentation(std::move(presentation));
    return WinMain(instance, previous, tail.data(), SW_SHOWNORMAL);
}
