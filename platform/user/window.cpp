// Windows: the handle table, creation and destruction, and the properties that the
// program reads and sets (styles, extra bytes, ids, parent and owner, text).
#include "platform/user/window.h"

#include <algorithm>
#include <cstring>

#include "platform/include/module_state.h"
#include "platform/include/platform_testing.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/system_menu.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

struct WindowState {
    HWND desktop = 0;
    size_t proxies = 0;
    std::vector<WNDPROC> tokenProcs;
};

ModuleState<WindowState> State(StateLayer::User);
HWND& Desktop = State->desktop;
size_t& Proxies = State->proxies;
std::vector<WNDPROC>& TokenProcs = State->tokenProcs;
constexpr LONG kTokenBase = 0x5F000000;

WindowClass& DesktopClass()
{
    static WindowClass desktop = [] {
        WindowClass c;
        c.name = "#32769";
        c.proc = DefWindowProc;
        return c;
    }();
    return desktop;
}

// An owned window counts as topmost when any owner up its chain is. The recursion ends because
// SetWindowWord refuses an owner that would close a loop.
bool EffectivelyTopMost(const Window& w)
{
    if (w.exStyle & WS_EX_TOPMOST) return true;
    const Window* owner = FindWindowObject(w.owner);
    return owner && EffectivelyTopMost(*owner);
}

// Windows of the first handle's tree, the window itself first.
void CollectTree(HWND hwnd, std::vector<HWND>& out)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) return;
    out.push_back(hwnd);
    for (HWND child : w->children) CollectTree(child, out);
}

void Unlink(Window& w)
{
    if (IsChildWindow(w)) {
        if (Window* parent = FindWindowObject(w.parent)) std::erase(parent->children, w.handle);
    } else {
        ForgetTopLevel(w.handle);
    }
}

// WM_NCDESTROY to the children first, then to the window, and then the window is gone.
void FinishDestruction(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (!w) return;
    // A copy, because each child removes itself from w->children through Unlink, which would upset
    // a loop over the list itself.
    const std::vector<HWND> children = w->children;
    for (HWND child : children) FinishDestruction(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // The handler of WM_NCDESTROY can run any code, so the window is looked up again before its
    // pointer is used.
    w = FindWindowObject(hwnd);
    if (!w) return;
    KillTimersOf(hwnd);
    RemoveMessagesFor(hwnd);
    ForgetWindowInInput(hwnd);
    FreeSystemMenu(*w);
    Unlink(*w);
    const bool topLevel = !IsChildWindow(*w);
    --w->windowClass->windows;
    std::unique_ptr<Window> gone = Handles().Remove<Window>(hwnd, HandleKind::Window);
    if (topLevel) CurrentPresentation().DestroyTopLevel(hwnd);
}

// WM_DESTROY goes to the parent before its children, the reverse of WM_NCDESTROY in
// FinishDestruction. A dialog with one button sees: dialog WM_DESTROY, button WM_DESTROY, button
// WM_NCDESTROY, dialog WM_NCDESTROY.
void SendDestroy(HWND hwnd)
{
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    Window* w = FindWindowObject(hwnd);
    if (!w) return;
    const std::vector<HWND> children = w->children;
    for (HWND child : children) SendDestroy(child);
}

int DefaultCoordinate(int value, int fallback)
{
    return value == CW_USEDEFAULT ? fallback : value;
}

}  // namespace

// Proxies for foreign windows give null here, so the functions built on this treat them as no
// window. IsWindow and ForeignIdOf ask the handle table directly and do see them.
Window* FindWindowObject(HWND hwnd)
{
    Window* w = Handles().Find<Window>(hwnd, HandleKind::Window);
    return w && !w->foreign ? w : nullptr;
}

bool IsChildWindow(const Window& w)
{
    return (w.style & WS_CHILD) != 0;
}

// A top-level window gives itself. A child whose parent is no longer found ends the climb, and its
// own handle is returned. 0 means the handle was not one of the program's windows.
HWND TopLevelOf(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    while (w && IsChildWindow(*w)) {
        Window* parent = FindWindowObject(w->parent);
        if (!parent) break;
        w = parent;
    }
    return w ? w->handle : 0;
}

// One proxy serves each foreign id, so asking again yields the same handle. The id has to be
// nonzero, since 0 in that field marks the program's own windows.
HWND ProxyForForeignWindow(uint64_t foreignId)
{
    HWND found = 0;
    Handles().ForEach<Window>(HandleKind::Window, [&](HWND handle, const Window& w) {
        if (w.foreign == foreignId) found = handle;
    });
    if (found) return found;
    auto proxy = std::make_unique<Window>();
    proxy->foreign = foreignId;
    proxy->windowClass = &DesktopClass();
    const HWND hwnd = Handles().Add(HandleKind::Window, std::move(proxy));
    if (hwnd) ++Proxies;
    return hwnd;
}

uint64_t ForeignIdOf(HWND hwnd)
{
    Window* w = Handles().Find<Window>(hwnd, HandleKind::Window);
    return w ? w->foreign : 0;
}

// Stands in for a procedure where the API has only a LONG. The token is the place in TokenProcs
// plus kTokenBase plus 1, so the first procedure gets 0x5F000001. Entries must keep their places,
// because ProcFromToken turns the number back into an index; a procedure seen before gets its old
// token.
LONG ProcToken(WNDPROC proc)
{
    auto it = std::find(TokenProcs.begin(), TokenProcs.end(), proc);
    if (it == TokenProcs.end()) it = TokenProcs.insert(TokenProcs.end(), proc);
    return kTokenBase + static_cast<LONG>(it - TokenProcs.begin()) + 1;
}

WNDPROC ProcFromToken(LONG token)
{
    const LONG index = token - kTokenBase - 1;
    if (index < 0 || static_cast<size_t>(index) >= TokenProcs.size()) return nullptr;
    return TokenProcs[static_cast<size_t>(index)];
}

bool TopMostBand(HWND topLevel)
{
    const Window* w = FindWindowObject(topLevel);
    return w && EffectivelyTopMost(*w);
}

}  // namespace platform

namespace platform_testing {

// Proxies and the desktop are in the table but are not windows the program created: with 5
// entries, 2 proxies and a desktop, the answer is 2.
size_t LiveWindows()
{
    return platform::Handles().Live(platform::HandleKind::Window) - platform::Proxies - (platform::Desktop ? 1 : 0);
}

}  // namespace platform_testing

using platform::FindWindowObject;
using platform::Window;

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth, int nHeight,
                  HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, void* lpParam)
{
    return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent, hMenu,
                          hInstance, lpParam);
}

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, void* lpParam)
{
    using namespace platform;
    WindowClass* windowClass = FindWindowClass(lpClassName, hInstance);
    if (!windowClass) return 0;
    const bool child = (dwStyle & WS_CHILD) != 0;
    Window* parent = hWndParent ? FindWindowObject(hWndParent) : nullptr;
    if (hWndParent && (!parent || hWndParent == Desktop)) return 0;
    if (child && !parent) return 0;

    auto win = std::make_unique<Window>();
    win->windowClass = windowClass;
    win->proc = windowClass->proc;
    // WS_VISIBLE is held back until the creation messages are done; ShowWindow at the end then
    // makes the change from hidden to shown. The CREATESTRUCT still carries the style as it was
    // asked for.
    win->style = dwStyle & ~WS_VISIBLE;
    win->exStyle = dwExStyle;
    win->instance = hInstance;
    win->extra.assign(static_cast<size_t>(windowClass->windowExtraBytes), 0);
    if (child) {
        win->parent = hWndParent;
        win->id = hMenu;
    } else {
        // An owner is always stored as a top-level window: naming a child as the parent of a popup
        // makes the window that contains the child the owner.
        win->owner = hWndParent ? TopLevelOf(hWndParent) : 0;
    }
    const int screenW = CurrentPresentation().ScreenWidth(), screenH = CurrentPresentation().ScreenHeight();
    // On a screen of 640 by 480, a top-level window with all defaults gets position 80, 60 and
    // size 480 by 360. A child starts at 0, 0 but takes the same default size. Negative sizes
    // become 0.
    x = DefaultCoordinate(x, child ? 0 : screenW / 8);
    y = DefaultCoordinate(y, child ? 0 : screenH / 8);
    nWidth = std::max(0, DefaultCoordinate(nWidth, screenW * 3 / 4));
    nHeight = std::max(0, DefaultCoordinate(nHeight, screenH * 3 / 4));
    win->rect = {x, y, x + nWidth, y + nHeight};

    // The table takes over ownership below. The object itself does not move, so this pointer stays
    // good once Add has succeeded.
    Window* w = win.get();
    const HWND hwnd = Handles().Add(HandleKind::Window, std::move(win));
    if (!hwnd) return 0;
    w->handle = hwnd;
    ++windowClass->windows;
    if (child) {
        parent->children.push_back(hwnd);   // new children go to the bottom: z-order is creation order
    } else {
        MakeSurface(*w);
        TopLevelStyle look;
        look.topMost = EffectivelyTopMost(*w);
        look.owner = w->owner;
        look.title = lpWindowName ? lpWindowName : "";
        // True only for a topmost popup without caption or sizing frame that covers the whole
        // screen; at 640 by 480, one placed at -1, -1 needs at least 641 by 481.
        look.fullScreenSaver = look.topMost && (dwStyle & WS_POPUP) && !(dwStyle & (WS_CAPTION | WS_THICKFRAME)) &&
                               x <= 0 && y <= 0 && x + nWidth >= screenW && y + nHeight >= screenH;
        CurrentPresentation().CreateTopLevel(hwnd, w->rect, look);
        RaiseInZOrder(hwnd);
    }

    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    cs.x = static_cast<int16_t>(x);
    cs.y = static_cast<int16_t>(y);
    cs.cx = static_cast<int16_t>(nWidth);
    cs.cy = static_cast<int16_t>(nHeight);
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;

    // Refusing here skips WM_DESTROY, as the window was never fully created, and sends only
    // WM_NCDESTROY. A -1 from WM_CREATE goes through DestroyWindow and so sends both.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        FinishDestruction(hwnd);
        return 0;
    }
    if (!FindWindowObject(hwnd)) return 0;
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    // The handlers may have destroyed the window or begun to, so w is fetched again after the
    // messages. The same holds for each use further down, and for the handle returned.
    w = FindWindowObject(hwnd);
    if (!w || w->destroying) return 0;
    const ScreenRect client = ClientRectOf(*w);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if ((w = FindWindowObject(hwnd))) {
        // WM_MOVE carries the corner of the client area, not of the frame: in screen coordinates
        // for a top-level window, in the parent's client coordinates for a child.
        const ScreenRect inParent = ClientScreenRect(*w);
        POINT origin{static_cast<int16_t>(inParent.left), static_cast<int16_t>(inParent.top)};
        if (child) ScreenToClient(w->parent, &origin);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if ((dwStyle & WS_VISIBLE) && FindWindowObject(hwnd)) ShowWindow(hwnd, SW_SHOW);
    return FindWindowObject(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hWnd)
{
    using namespace platform;
    Window* w = FindWindowObject(hWnd);
    if (!w || hWnd == Desktop || w->destroying) return FALSE;
    // The whole tree is marked before any message goes out, so a handler that calls DestroyWindow
    // on a window in it gets FALSE instead of starting a second destruction.
    std::vector<HWND> tree;
    CollectTree(hWnd, tree);
    for (HWND h : tree) FindWindowObject(h)->destroying = true;

    // Owned windows go first, as they cannot outlive their owner.
    std::vector<HWND> owned;
    for (HWND top : TopLevelZOrder())
        if (FindWindowObject(top)->owner == hWnd) owned.push_back(top);
    for (HWND o : owned) DestroyWindow(o);

    if ((w = FindWindowObject(hWnd)) && (w->style & WS_VISIBLE)) {
        // Asked while WS_VISIBLE is still set; once the bit is cleared, the answer could no longer
        // tell whether the parent has an area to repaint.
        const bool shown = IsShown(*w);
        w->style &= ~WS_VISIBLE;
        if (!IsChildWindow(*w)) CurrentPresentation().ShowTopLevel(hWnd, false);
        else if (shown) InvalidateParentArea(*w);
    }
    WindowLeaving(hWnd);
    SendDestroy(hWnd);
    FinishDestruction(hWnd);
    return TRUE;
}

BOOL IsWindow(HWND hWnd)
{
    return platform::Handles().Find<Window>(hWnd, platform::HandleKind::Window) != nullptr;
}

BOOL IsWindowVisible(HWND hWnd)
{
    Window* w = FindWindowObject(hWnd);
    return w && platform::IsShown(*w);
}

BOOL IsWindowEnabled(HWND hWnd)
{
    Window* w = FindWindowObject(hWnd);
    return w && !(w->style & WS_DISABLED);
}

// Follows parents only, never owners, and a window is not its own child. A button inside a group
// inside a dialog is a child of both; a popup owned by the dialog is not.
BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    Window* w = FindWindowObject(hWnd);
    while (w && platform::IsChildWindow(*w)) {
        if (w->parent == hWndParent) return TRUE;
        w = FindWindowObject(w->parent);
    }
    return FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    Window* w = FindWindowObject(hWnd);
    if (!w) return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Nothing to do when the window is already in the wanted state: no WM_ENABLE is sent. The
    // result on both paths is whether the window was disabled before the call.
    if (wasDisabled == !bEnable) return wasDisabled;
    if (bEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window takes no input, so it cannot keep the focus or the capture.
        const HWND focus = GetFocus();
        if (focus && (focus == hWnd || IsChild(hWnd, focus))) SetFocus(0);
        const HWND capture = GetCapture();
        if (capture && (capture == hWnd || IsChild(hWnd, capture))) ReleaseCapture();
    }
    SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // GetWindowLong hands out tokens for procedures, which come back here cast to WNDPROC.
    const auto value = reinterpret_cast<uintptr_t>(lpPrevWndFunc);
    // Tokens fit in a positive LONG, so larger values must be real addresses. A small value that
    // matches no token is called as it stands.
    if (value <= 0x7FFFFFFF)
        if (WNDPROC proc = platform::ProcFromToken(static_cast<LONG>(value))) lpPrevWndFunc = proc;
    if (!lpPrevWndFunc) return 0;
    return lpPrevWndFunc(hWnd, msg, wParam, lParam);
}

namespace {

// The whole value has to fit: with 8 extra bytes, a LONG of 4 fits at index 4 but not at 5.
// Negative indexes fail, so an unknown GWL_ or GWW_ constant ends as 0 in the callers.
bool ExtraFits(const Window& w, int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) + size <= w.extra.size();
}

}  // namespace

LONG GetWindowLong(HWND hWnd, int nIndex)
{
    Window* w = FindWindowObject(hWnd);
    if (!w) return 0;
    switch (nIndex) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_WNDPROC: return platform::ProcToken(w->proc);
    default: break;
    }
    if (!ExtraFits(*w, nIndex, sizeof(LONG))) return 0;
    LONG value = 0;
    // memcpy because the program may choose an index that is not aligned for a LONG.
    std::memcpy(&value, w->extra.data() + nIndex, sizeof value);
    return value;
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong)
{
    Window* w = FindWindowObject(hWnd);
    if (!w) return 0;
    LONG old = 0;
    switch (nIndex) {
    case GWL_STYLE:
        old = static_cast<LONG>(w->style);
        // Whether a window is a child is fixed at creation: it decides where the window lives.
        w->style = (static_cast<DWORD>(dwNewLong) & ~WS_CHILD) | (w->style & WS_CHILD);
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(dwNewLong);
        return old;
    case GWL_WNDPROC: {
        // Only tokens handed out by ProcToken are accepted; for anything else the procedure stays
        // and the result is 0. The old procedure goes back as a token, which CallWindowProc
        // understands.
        WNDPROC proc = platform::ProcFromToken(dwNewLong);
        if (!proc) return 0;
        old = platform::ProcToken(w->proc);
        w->proc = proc;
        return old;
    }
    default: break;
    }
    if (!ExtraFits(*w, nIndex, sizeof(LONG))) return 0;
    std::memcpy(&old, w->extra.data() + nIndex, sizeof old);
    std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
    return old;
}

WORD GetWindowWord(HWND hWnd, int nIndex)
{
    Window* w = FindWindowObject(hWnd);
    if (!w) return 0;
    switch (nIndex) {
    case GWW_HWNDPARENT: return platform::IsChildWindow(*w) ? w->parent : w->owner;
    case GWW_HINSTANCE: return w->instance;
    case GWW_ID: return platform::IsChildWindow(*w) ? w->id : 0;
    default: break;
    }
    if (!ExtraFits(*w, nIndex, sizeof(WORD))) return 0;
    WORD value = 0;
    std::memcpy(&value, w->extra.data() + nIndex, sizeof value);
    return value;
}

WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord)
{
    Window* w = FindWindowObject(hWnd);
    if (!w) return 0;
    WORD old = 0;
    switch (nIndex) {
    case GWW_HWNDPARENT:
        // Only an owner can be changed this way; a child keeps its parent.
        if (platform::IsChildWindow(*w)) return 0;
        old = w->owner;
        {
            // 0 removes the owner, and the handle of a child is replaced by its top-level window.
            // If the first window owns the second, making the second the owner of the first is
            // refused: the walk starts at the second and reaches the first.
            const HWND owner = wNewWord ? platform::TopLevelOf(wNewWord) : 0;
            // A window cannot come to own itself, however far up the chain.
            for (Window* o = FindWindowObject(owner); o; o = FindWindowObject(o->owner))
                if (o == w) return 0;
            w->owner = owner;
        }
        return old;
    case GWW_HINSTANCE:
        old = w->instance;
        w->instance = wNewWord;
        return old;
    case GWW_ID:
        old = w->id;
        w->id = wNewWord;
        return old;
    default: break;
    }
    if (!ExtraFits(*w, nIndex, sizeof(WORD))) return 0;
    std::memcpy(&old, w->extra.data() + nIndex, sizeof old);
    std::memcpy(w->extra.data() + nIndex, &wNewWord, sizeof wNewWord);
    return old;
}

HWND GetParent(HWND hWnd)
{
    return GetWindowWord(hWnd, GWW_HWNDPARENT);
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    Window* w = FindWindowObject(hWnd);
    if (!w) return 0;
    if (uCmd == GW_OWNER) return platform::IsChildWindow(*w) ? 0 : w->owner;
    if (uCmd == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    // The front of either list is the top of the z-order. Next therefore moves down and previous
    // up, and both give 0 past the end or for a window that is not in the list.
    const std::vector<HWND>* siblings = &platform::TopLevelZOrder();
    if (platform::IsChildWindow(*w)) {
        Window* parent = FindWindowObject(w->parent);
        if (!parent) return 0;
        siblings = &parent->children;
    }
    if (siblings->empty()) return 0;
    auto it = std::find(siblings->begin(), siblings->end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (it == siblings->end() || it + 1 == siblings->end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == siblings->end() || it == siblings->begin()) ? 0 : *(it - 1);
    default: return 0;
    }
}

void SetWindowText(HWND hWnd, LPCSTR lpString)
{
    SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""));
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0) return 0;
    // Leaves an empty string in the buffer even if the window's procedure writes nothing.
    lpString[0] = '\0';
    return static_cast<int>(
        SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(std::min(nMaxCount, 0xFFFF)), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd)
{
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetDesktopWindow(void)
{
    using namespace platform;
    // Made on first use and put straight into the table: it gets no creation messages and no
    // top-level window on the presentation.
    if (!Desktop) {
        auto desktop = std::make_unique<Window>();
        desktop->windowClass = &DesktopClass();
        desktop->proc = DefWindowProc;
        desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        desktop->rect = {0, 0, CurrentPresentation().ScreenWidth(), CurrentPresentation().ScreenHeight()};
        Window* w = desktop.get();
        Desktop = Handles().Add(HandleKind::Window, std::move(desktop));
        w->handle = Desktop;
    }
    return Desktop;
}
