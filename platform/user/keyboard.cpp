// Keys: raw key events become WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/WM_SYSKEYUP while Alt
// is held without Ctrl, and for F10) to the focus window, or to the active window when
// none has the focus. TranslateMessage makes the characters.
#include <windows.h>

#include <vector>

#include "platform/include/module_state.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

// The last key-down that came from the keyboard, so that only its own character is
// taken from the raw events that follow it.
struct KeyDownSeen {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM key = 0;
    LPARAM lParam = 0;
    bool pending = false;
};

struct KeyboardState {
    bool down[256] = {};
    bool toggled[256] = {};
    KeyDownSeen lastKeyDown;
};

ModuleState<KeyboardState> State(StateLayer::User);
auto& Down = State->down;
auto& Toggled = State->toggled;
KeyDownSeen& LastKeyDown = State->lastKeyDown;

void SetDown(int vk, bool down)
{
    if (down && !Down[vk]) Toggled[vk] = !Toggled[vk];
    Down[vk] = down;
}

// What a US keyboard types for a key, for keys whose character the presentation did not
// send (control characters, and keys pressed with Ctrl or Alt).
uint8_t CharacterFor(WPARAM vk, bool shift, bool control, bool sys)
{
    const bool caps = Toggled[VK_CAPITAL];
    if (vk >= 'A' && vk <= 'Z') {
        if (control && !sys) return static_cast<uint8_t>(vk - 'A' + 1);
        const bool upper = !sys && (shift != caps);
        return static_cast<uint8_t>(upper ? vk : vk - 'A' + 'a');
    }
    if (control && !sys) return 0;
    if (vk >= '0' && vk <= '9') return static_cast<uint8_t>(shift && !sys ? ")!@#$%^&*("[vk - '0'] : vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<uint8_t>('0' + (vk - VK_NUMPAD0));
    struct Pair {
        WPARAM vk;
        char plain, shifted;
    };
    static const Pair pairs[] = {
        {VK_RETURN, '\r', '\r'}, {VK_BACK, '\b', '\b'}, {VK_TAB, '\t', '\t'}, {VK_ESCAPE, 27, 27},
        {VK_SPACE, ' ', ' '},    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'},
        {VK_DECIMAL, '.', '.'},  {VK_DIVIDE, '/', '/'},   {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'},    {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'},
        {VK_OEM_7, '\'', '"'},
    };
    for (const Pair& p : pairs)
        if (p.vk == vk) return static_cast<uint8_t>(shift && !sys ? p.shifted : p.plain);
    return 0;
}

}  // namespace

void SetKeyDown(int virtualKey, bool down)
{
    SetDown(virtualKey & 0xFF, down);
}

void SyncModifiers(const RawEvent& e)
{
    SetDown(VK_SHIFT, e.shift);
    SetDown(VK_CONTROL, e.control);
    SetDown(VK_MENU, e.alt);
}

void ProcessKeyEvent(const RawEvent& e)
{
    const int vk = e.virtualKey & 0xFF;
    if (!vk) return;
    const bool down = e.kind == RawEventKind::KeyDown;
    const bool wasDown = Down[vk] || e.repeat;
    if (vk != VK_SHIFT) SetDown(VK_SHIFT, e.shift);
    if (vk != VK_CONTROL) SetDown(VK_CONTROL, e.control);
    if (vk != VK_MENU) SetDown(VK_MENU, e.alt);
    SetDown(vk, down);

    const bool alt = vk == VK_MENU ? true : Down[VK_MENU];
    const bool sys = (alt && !Down[VK_CONTROL]) || vk == VK_F10;
    const UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    DWORD bits = 1;   // repeat count
    if (alt) bits |= 1u << 29;
    if (wasDown) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    const LPARAM lParam = static_cast<LPARAM>(bits);

    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (!target || !IsWindowEnabled(target)) return;
    PostInputMessage(target, msg, static_cast<WPARAM>(vk), lParam);
    if (down) LastKeyDown = {target, msg, static_cast<WPARAM>(vk), lParam, true};
}

void ForgetKeyboardWindow(HWND hwnd)
{
    if (LastKeyDown.hwnd == hwnd) LastKeyDown.pending = false;
}

}  // namespace platform

BOOL TranslateMessage(const MSG* lpMsg)
{
    using namespace platform;
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
    const UINT charMsg = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    const bool fromKeyboard = LastKeyDown.pending && LastKeyDown.hwnd == lpMsg->hwnd &&
                              LastKeyDown.message == lpMsg->message && LastKeyDown.key == lpMsg->wParam &&
                              LastKeyDown.lParam == lpMsg->lParam;
    if (fromKeyboard) {
        LastKeyDown.pending = false;
        // The presentation sends the character the user's keyboard layout made, if any.
        std::vector<uint8_t> typed;
        RawEvent next;
        while (PeekRawEvent(next) && next.kind == RawEventKind::Text) {
            DropRawEvent();
            if (next.character) typed.push_back(next.character);
        }
        for (auto it = typed.rbegin(); it != typed.rend(); ++it)
            PostInputMessage(lpMsg->hwnd, charMsg, *it, lpMsg->lParam, true);
        if (!typed.empty()) return TRUE;
    }
    const uint8_t c = CharacterFor(lpMsg->wParam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                                   charMsg == WM_SYSCHAR);
    if (!c) return FALSE;
    PostInputMessage(lpMsg->hwnd, charMsg, c, lpMsg->lParam, true);
    return TRUE;
}

int16_t GetKeyState(int nVirtKey)
{
    const int vk = nVirtKey & 0xFF;
    return static_cast<int16_t>((platform::Down[vk] ? 0x8000 : 0) | (platform::Toggled[vk] ? 1 : 0));
}
