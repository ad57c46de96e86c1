// System menus: the default items for a window's style, and each window's own copy.
#include "platform/user/system_menu.h"

#include <memory>

#include "platform/kernel/handle_table.h"

namespace platform {

namespace {

struct Menu {
    HWND window = 0;
    std::vector<SystemMenuItem> items;
};

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the last test holds only for WS_DLGFRAME
// without WS_BORDER. A sizing frame overrides all three signs of a dialog.
bool HasDialogFrame(const Window& w)
{
    return !(w.style & WS_THICKFRAME) &&
           ((w.style & DS_MODALFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME) || (w.style & WS_CAPTION) == WS_DLGFRAME);
}

SystemMenuItem Item(UINT command, const char* text, bool grayed)
{
    SystemMenuItem item;
    item.command = command;
    item.text = text;
    item.state = grayed ? MF_GRAYED : 0;
    return item;
}

SystemMenuItem Separator()
{
    SystemMenuItem item;
    item.separator = true;
    item.state = MF_SEPARATOR;
    return item;
}

std::vector<SystemMenuItem> DefaultItems(const Window& w)
{
    if (HasDialogFrame(w))
        return {Item(SC_MOVE, "&Move", false), Item(SC_CLOSE, "&Close\tAlt+F4", false), Separator(),
                Item(SC_TASKLIST, "S&witch To...\tCtrl+Esc", false)};
    // Our windows are never minimized or maximized, so Restore is always grey.
    const bool top = !IsChildWindow(w);
    return {Item(SC_RESTORE, "&Restore", true),
            Item(SC_MOVE, "&Move", false),
            Item(SC_SIZE, "&Size", !(w.style & WS_THICKFRAME)),
            Item(SC_MINIMIZE, "Mi&nimize", !(top && (w.style & WS_MINIMIZEBOX))),
            Item(SC_MAXIMIZE, "Ma&ximize", !(top && (w.style & WS_MAXIMIZEBOX))),
            Separator(),
            Item(SC_CLOSE, "&Close\tAlt+F4", false),
            Separator(),
            Item(SC_TASKLIST, "S&witch To...\tCtrl+Esc", false)};
}

// A menu whose window no longer exists counts as not found, even if its handle still resolves.
Menu* FindMenu(HMENU menu)
{
    Menu* m = Handles().Find<Menu>(menu, HandleKind::Menu);
    return m && FindWindowObject(m->window) ? m : nullptr;
}

// Positions count separators, commands do not: in the dialog menu, position 2 is the separator and
// position 3 is SC_TASKLIST.
SystemMenuItem* FindItem(Menu& m, UINT id, UINT flags)
{
    if (flags & MF_BYPOSITION) return id < m.items.size() ? &m.items[id] : nullptr;
    for (SystemMenuItem& item : m.items)
        if (!item.separator && item.command == id) return &item;
    return nullptr;
}

}  // namespace

// Returns a copy, so a popup already open does not follow later changes. Until GetSystemMenu has
// made a copy, the items are worked out from the current style at each call.
std::vector<SystemMenuItem> SystemMenuItems(HWND hwnd)
{
    Window* w = FindWindowObject(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) return {};
    if (Menu* m = FindMenu(w->systemMenu)) return m->items;
    return DefaultItems(*w);
}

// A command the menu does not list counts as enabled, for example SC_SIZE with the dialog menu.
bool SystemCommandEnabled(HWND hwnd, UINT command)
{
    for (const SystemMenuItem& item : SystemMenuItems(hwnd))
        if (!item.separator && item.command == command) return !(item.state & (MF_GRAYED | MF_DISABLED));
    return true;
}

// Zeroing the handle sends later lookups back to the default items.
void FreeSystemMenu(Window& w)
{
    if (w.systemMenu) Handles().Remove<Menu>(w.systemMenu, HandleKind::Menu);
    w.systemMenu = 0;
}

}  // namespace platform

// Reverting drops the copy and returns 0. Otherwise the copy is made on the first call and the
// same handle returned afterwards; its items are fixed then, so later style changes do not reach
// them.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert)
{
    using namespace platform;
    Window* w = FindWindowObject(hWnd);
    if (!w || !(w->style & WS_SYSMENU)) return 0;
    if (bRevert) {
        FreeSystemMenu(*w);
        return 0;
    }
    if (FindMenu(w->systemMenu)) return w->systemMenu;
    auto menu = std::make_unique<Menu>();
    menu->window = hWnd;
    menu->items = DefaultItems(*w);
    w->systemMenu = Handles().Add(HandleKind::Menu, std::move(menu));
    return w->systemMenu;
}

// Returns the earlier grey and disabled bits, or -1 when there is no such item. Greying an enabled
// item returns 0. uEnable also carries MF_BYPOSITION for FindItem, so it is masked before it goes
// into the state.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    using namespace platform;
    Menu* m = FindMenu(hMenu);
    SystemMenuItem* item = m ? FindItem(*m, uIDEnableItem, uEnable) : nullptr;
    if (!item) return -1;
    const UINT previous = item->state & (MF_GRAYED | MF_DISABLED);
    item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    using namespace platform;
    Menu* m = FindMenu(hMenu);
    SystemMenuItem* item = m ? FindItem(*m, uId, uFlags) : nullptr;
    return item ? item->state : static_cast<UINT>(-1);
}
