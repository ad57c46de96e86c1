// Window classes: registered by name, matched without regard to letter case. A class of
// instance 0 is global (the controls' classes), found for windows of every instance.
// The controls' classes are there before the first global class is looked up.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/include/module_state.h"
#include "platform/user/controls/controls.h"
#include "platform/user/window.h"

namespace platform {

namespace {

// Each class is held through its own pointer so that its address stays put when the vector grows;
// Window::windowClass is such a raw address.
ModuleState<std::vector<std::unique_ptr<WindowClass>>> Classes(StateLayer::User);

bool SameName(const std::string& a, LPCSTR b)
{
    return lstrcmpi(a.c_str(), b) == 0;
}

WindowClass* FindExact(LPCSTR name, HINSTANCE instance)
{
    for (auto& c : *Classes)
        if (c->instance == instance && SameName(c->name, name)) return c.get();
    return nullptr;
}

// The resource test has to come before name[0] is read: an atom passed as a name is a small
// integer in a pointer, and reading through it would fault.
bool UsableName(LPCSTR name)
{
    return name && !IS_INTRESOURCE(name) && name[0] != '\0';
}

}  // namespace

WindowClass* FindWindowClass(LPCSTR name, HINSTANCE instance)
{
    if (!UsableName(name)) return nullptr;
    // The instance's own class wins over a global one of the same name. Only on a miss are the
    // control classes registered and instance 0 searched.
    if (WindowClass* own = FindExact(name, instance)) return own;
    RegisterControlClasses();
    return FindExact(name, 0);
}

}  // namespace platform

ATOM RegisterClass(const WNDCLASS* wc)
{
    using namespace platform;
    if (!wc || !wc->lpfnWndProc || !UsableName(wc->lpszClassName)) return 0;
    // A negative size would turn into a huge size_t in the assign below; 4096 itself is still
    // accepted.
    if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 4096 || wc->cbWndExtra > 4096) return 0;
    // Only the same instance counts as a duplicate, so a program may register a name that a global
    // class already has and hide that class from its own lookups.
    if (FindExact(wc->lpszClassName, wc->hInstance)) return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->windowExtraBytes = wc->cbWndExtra;
    c->classExtra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    Classes->push_back(std::move(c));
    // Atoms of registered names start at 0xC000, like registered messages.
    return static_cast<ATOM>(0xC000 + Classes->size() % 0x3FFF);
}

BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance)
{
    using namespace platform;
    if (!UsableName(lpClassName)) return FALSE;
    auto it = std::find_if(Classes->begin(), Classes->end(), [&](const std::unique_ptr<WindowClass>& c) {
        return c->instance == hInstance && SameName(c->name, lpClassName);
    });
    // Windows point straight at their class, so erasing one with windows left would leave those
    // pointers dangling.
    if (it == Classes->end() || (*it)->windows > 0) return FALSE;
    Classes->erase(it);
    return TRUE;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    platform::Window* w = platform::FindWindowObject(hWnd);
    if (!w || !lpClassName || nMaxCount <= 0) return 0;
    const std::string& name = w->windowClass->name;
    // One byte is kept for the terminator: "Button" with nMaxCount 4 gives "But" and returns 3,
    // and nMaxCount 1 gives an empty string and 0.
    const size_t n = std::min(name.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpClassName, name.data(), n);
    lpClassName[n] = '\0';
    return static_cast<int>(n);
}

WORD GetClassWord(HWND hWnd, int nIndex)
{
    platform::Window* w = platform::FindWindowObject(hWnd);
    if (!w) return 0;
    return nIndex == GCW_STYLE ? static_cast<WORD>(w->windowClass->style) : 0;
}
