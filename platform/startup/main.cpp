// The platform's start-up: forms the command tail, recognises a running copy, opens the
// display and hands over to the program's WinMain.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/gdi/font_match.h"
#include "platform/kernel/module.h"
#include "platform/present/x11/x11_foreign_windows.h"
#include "platform/present/x11/x11_presentation.h"
#include "platform/startup/command_tail.h"
#include "platform/startup/instance_lock.h"
#include "platform/user/foreign_windows.h"

int main(int argc, char** argv)
{
    platform::gdi::StartLoadingFonts();
    std::string tail = platform::CommandTail(argc, argv);
    HINSTANCE instance = platform::RegisterModule(&QuoravelResources);
    // A second copy is not stopped here: it gets its own handle as the previous instance, and
    // WinMain sees 0 when the lock was taken. A lock file that cannot be opened also gives 0, so
    // the copy then starts as the first.
    HINSTANCE previous = platform::TakeInstanceLock() ? 0 : instance;

    std::string error;
    auto presentation = platform::x11::CreateX11Presentation(error);
    if (!presentation) {
        std::fprintf(stderr, "quoravel: %s\n", error.c_str());
        return 1;
    }
    // Must precede WinMain, since activating a window already calls the current presentation.
    platform::InstallPresentation(std::move(presentation));
    platform::InstallForeignWindowHooks({platform::x11::FindForeignWindow, platform::x11::SendToForeignWindow});
    // The tail is passed as a writable buffer, so the string has to live until WinMain returns.
    return WinMain(instance, previous, tail.data(), SW_SHOWNORMAL);
}
