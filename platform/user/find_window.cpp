// FindWindow: our own top-level windows first, then other programs' through the hooks
// the presentation installed.
#include <windows.h>

#include "platform/include/module_state.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/window.h"

namespace platform {

namespace {

// A search walks our windows from the top of the z-order and returns the first match. Only when
// none matches does it ask the installed find hook, whose 64-bit id becomes a proxy HWND. The send
// hook kept in the same state carries messages for those proxies.
ModuleState<ForeignWindowHooks> Hooks(StateLayer::User);

// A null class or title matches any window; lstrcmpi makes both comparisons ignore case.
bool Matches(const Window& w, LPCSTR className, LPCSTR title)
{
    if (className && !IS_INTRESOURCE(className) && lstrcmpi(w.windowClass->name.c_str(), className) != 0) return false;
    if (title && lstrcmpi(w.text.c_str(), title) != 0) return false;
    return true;
}

}  // namespace

void InstallForeignWindowHooks(ForeignWindowHooks hooks)
{
    *Hooks = std::move(hooks);
}

bool SendToForeignWindow(uint64_t window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // False either when no send hook is installed or when the hook itself reports failure.
    return Hooks->send && Hooks->send(window, msg, wParam, lParam);
}

}  // namespace platform

HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName)
{
    using namespace platform;
    for (HWND top : TopLevelZOrder()) {
        Window* w = FindWindowObject(top);
        // A window already being destroyed is passed over, so the caller does not get a handle
        // about to die.
        if (w && !w->destroying && Matches(*w, lpClassName, lpWindowName)) return top;
    }
    if (!Hooks->find) return 0;
    const uint64_t foreign = Hooks->find(IS_INTRESOURCE(lpClassName) ? nullptr : lpClassName, lpWindowName);
    return foreign ? ProxyForForeignWindow(foreign) : 0;
}
