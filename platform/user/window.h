// The window system's own view of windows and classes. The program sees HWND; the layer
// sees Window&. Every Window* is looked up again after anything that can run a window
// procedure, since the procedure may destroy the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/present/presentation.h"

// WM_NCHITTEST answers and WM_MOUSEACTIVATE results.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTBORDER 18
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

namespace platform {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;   // 0: a global class, found for every instance
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    int windowExtraBytes = 0;
    std::vector<uint8_t> classExtra;
    int windows = 0;          // a class in use cannot be unregistered
};

struct Window {
    HWND handle = 0;
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HWND parent = 0;          // children only
    HWND owner = 0;           // top-level windows only
    HINSTANCE instance = 0;
    WORD id = 0;
    ScreenRect rect;          // top-level: screen coordinates; child: the parent's client coordinates
    std::string text;
    std::vector<uint8_t> extra;
    std::vector<HWND> children;   // z-order, topmost first
    bool destroying = false;

    // The part of the client area that needs painting (client coordinates).
    bool hasUpdate = false;
    bool updateErase = false;
    ScreenRect update;
    bool nonClientPending = false;   // WM_NCPAINT is due

    // Top-level windows only: their pixels and what changed since the last presentation.
    std::unique_ptr<Surface> surface;
    std::vector<ScreenRect> changed;
    bool captionActive = false;
    bool shownInactive = false;   // shown without activation, and not activated since

    HMENU systemMenu = 0;     // the window's own copy of its system menu, once asked for

    uint64_t foreign = 0;     // nonzero: a stand-in for another program's window
};

// nullptr for a stale, foreign or free handle.
Window* FindWindowObject(HWND hwnd);
bool IsChildWindow(const Window& w);
HWND TopLevelOf(HWND hwnd);

// The window class that CreateWindow would use: the instance's own, else a global one.
WindowClass* FindWindowClass(LPCSTR name, HINSTANCE instance);

// Geometry in screen coordinates.
ScreenRect WindowScreenRect(const Window& w);
ScreenRect ClientScreenRect(const Window& w);
ScreenRect ClientRectOf(const Window& w);   // (0, 0, width, height) of the client area
// Visible and every parent visible.
bool IsShown(const Window& w);

// Top-level windows, the topmost first. Top-most windows (and the windows they own)
// form a band above the others; owned windows stay above their owner.
const std::vector<HWND>& TopLevelZOrder();
void RaiseInZOrder(HWND topLevel);   // also adds a new window
void LowerInZOrder(HWND topLevel);
void ForgetTopLevel(HWND topLevel);
bool TopMostBand(HWND topLevel);

// Stand-ins for other programs' windows, made by FindWindow.
HWND ProxyForForeignWindow(uint64_t foreignId);
uint64_t ForeignIdOf(HWND hwnd);   // 0 for our own windows and unknown handles

// A number that GetWindowLong(GWL_WNDPROC) hands out for a procedure, and back.
LONG ProcToken(WNDPROC proc);
WNDPROC ProcFromToken(LONG token);

bool IsRectEmptyInt(const ScreenRect& r);
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b);
ScreenRect Union(const ScreenRect& a, const ScreenRect& b);
ScreenRect Offset(const ScreenRect& r, int dx, int dy);
RECT ToRECT(const ScreenRect& r);
ScreenRect FromRECT(const RECT& r);

}  // namespace platform
