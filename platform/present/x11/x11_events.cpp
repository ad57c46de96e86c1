/*
 * Turns one X event into raw events for the program, plus at most one action for the presentation
 * to carry out. TranslateXEvent looks up the role of the event's window, drops events of windows
 * it does not know, and hands keys and pointer events to helpers that append to the same result.
 * KeysDown is the state carried between calls: the caller must pass the same set each time, in the
 * order the events came, or repeats are told wrongly. Pointer and window positions come out
 * relative to the program's screen, while exposed areas stay relative to their window.
 */
#include "platform/present/x11/x11_events.h"

#include <cstdint>

#include "platform/present/x11/x11_keys.h"

namespace platform::x11 {

namespace {

// The pointer leads into the caller's map and holds only as long as that entry does. A missing map
// counts as having no windows.
const WindowRole* RoleOf(const XEventContext& context, ::Window window)
{
    if (!context.windows) return nullptr;
    auto it = context.windows->find(window);
    return it == context.windows->end() ? nullptr : &it->second;
}

// X gives the modifiers as they stood just before the event, so pressing Shift itself arrives with
// shift false and letting it go with shift true.
void SetModifiers(RawEvent& raw, unsigned state)
{
    raw.shift = (state & ShiftMask) != 0;
    raw.control = (state & ControlMask) != 0;
    raw.alt = (state & Mod1Mask) != 0;
}

// Gives up to two raw events: the key itself, then for a press that types a character a Text event
// copied from it, with the same window and modifiers.
void TranslateKey(const XKeyEvent& key, const WindowRole& role, const XEventContext& context, KeysDown& keysDown,
                  XTranslation& out)
{
    // The mask keeps the code inside the 256 bits of KeysDown, whose operator[] does not check its
    // index.
    const unsigned code = key.keycode & 0xFF;
    const unsigned long unshifted = context.unshiftedKeysym ? context.unshiftedKeysym(code, key.state) : 0;
    const unsigned long typed = context.typedKeysym ? context.typedKeysym(code, key.state) : 0;
    const bool press = key.type == KeyPress;
    // A press is a repeat when no release, and no reset on lost focus, came since the last press
    // of that key.
    const bool repeat = press && keysDown[code];
    // Recorded before the lookup below, so that the set stays right for keys dropped for having no
    // virtual key.
    keysDown[code] = press;
    RawEvent raw;
    raw.virtualKey = VirtualKeyFor(unshifted, typed, code);
    if (!raw.virtualKey) return;
    raw.kind = press ? RawEventKind::KeyDown : RawEventKind::KeyUp;
    raw.repeat = repeat;
    raw.window = role.topLevel;
    SetModifiers(raw, key.state);
    out.events.push_back(raw);
    // With Ctrl or Alt held the window system makes the character itself, as the keycaps say.
    if (!press || (key.state & (ControlMask | Mod1Mask))) return;
    const int character = Windows1252ForKeysym(typed);
    // This also turns away -1, the answer for a symbol that types nothing in the code page.
    if (character < 0x20 || character == 0x7F) return;
    RawEvent text = raw;
    text.kind = RawEventKind::Text;
    text.character = static_cast<uint8_t>(character);
    out.events.push_back(text);
}

// Uses root coordinates, not the event window's own, so that a position means the same whichever
// of our windows reports it.
void TranslatePointer(const XEvent& event, const WindowRole& role, const XEventContext& context, XTranslation& out)
{
    RawEvent raw;
    raw.window = role.topLevel;
    int rootX = 0, rootY = 0;
    unsigned state = 0;
    if (event.type == MotionNotify) {
        raw.kind = RawEventKind::PointerMove;
        rootX = event.xmotion.x_root;
        rootY = event.xmotion.y_root;
        state = event.xmotion.state;
    } else if (event.type == EnterNotify) {
        // The pointer now stands over this window (one above it went away, or it came in).
        raw.kind = RawEventKind::PointerMove;
        rootX = event.xcrossing.x_root;
        rootY = event.xcrossing.y_root;
        state = event.xcrossing.state;
    } else {
        raw.kind = event.type == ButtonPress ? RawEventKind::ButtonDown : RawEventKind::ButtonUp;
        switch (event.xbutton.button) {
        // X counts the middle button as 2 and the right one as 3; the raw events have these two
        // the other way round.
        case Button1: raw.button = 1; break;
        case Button3: raw.button = 2; break;
        case Button2: raw.button = 3; break;
        default: return;   // wheels and extra buttons mean nothing to the program
        }
        rootX = event.xbutton.x_root;
        rootY = event.xbutton.y_root;
        state = event.xbutton.state;
    }
    SetModifiers(raw, state);
    ToScreen(context, rootX, rootY, raw.x, raw.y);
    out.events.push_back(raw);
}

// Focus that a grab moves, or that moves inside our window, is no change for the program.
bool IsRealFocusChange(const XFocusChangeEvent& focus)
{
    return (focus.mode == NotifyNormal || focus.mode == NotifyWhileGrabbed) && focus.detail != NotifyInferior &&
           focus.detail != NotifyPointer && focus.detail != NotifyPointerRoot && focus.detail != NotifyDetailNone;
}

}  // namespace

ClientMessageMeaning ReadClientMessage(const XClientMessageEvent& message, const Atoms& atoms)
{
    ClientMessageMeaning meaning;
    if (message.format != 32) return meaning;
    // Format 32 means an array of longs, even where a long has 64 bits.
    const long* l = message.data.l;
    if (message.message_type == atoms.protocols && atoms.deleteWindow &&
        static_cast<Atom>(l[0]) == atoms.deleteWindow) {
        meaning.kind = ClientMessageMeaning::Kind::Close;
        return meaning;
    }
    // Our own: wParam and lParam in the first two longs, the rest zero.
    if (message.message_type == atoms.command && atoms.command && l[0] >= 0 && l[0] <= 0xFFFF &&
        l[1] >= INT32_MIN && l[1] <= static_cast<long>(UINT32_MAX) && l[2] == 0 && l[3] == 0 && l[4] == 0) {
        meaning.kind = ClientMessageMeaning::Kind::Command;
        meaning.wParam = static_cast<uint16_t>(l[0]);
        // A sender may have widened lParam with or without its sign: with 64-bit longs both -1 and
        // 4294967295 pass the range check and come out as -1.
        meaning.lParam = static_cast<int32_t>(static_cast<uint32_t>(l[1]));
    }
    return meaning;
}

// Right and bottom edges are exclusive, so a point on a shared edge belongs to one monitor. With a
// saver monitor from 1920 to 3840, root x 2000 gives 80. Outside them all the primary's corner
// counts, and left of or above it the result is negative.
void ToScreen(const XEventContext& context, int rootX, int rootY, int& x, int& y)
{
    for (const ScreenRect& m : context.saverMonitors) {
        if (rootX >= m.left && rootX < m.right && rootY >= m.top && rootY < m.bottom) {
            x = rootX - m.left;
            y = rootY - m.top;
            return;
        }
    }
    x = rootX - context.primary.left;
    y = rootY - context.primary.top;
}

XTranslation TranslateXEvent(const XEvent& event, const XEventContext& context, KeysDown& keysDown)
{
    XTranslation out;
    // Comes before the window lookup because a keyboard mapping change concerns no particular
    // window.
    if (event.type == MappingNotify) {
        out.action = XAction::KeymapChanged;
        return out;
    }
    const WindowRole* role = RoleOf(context, event.xany.window);
    if (!role) return out;
    out.window = event.xany.window;
    switch (event.type) {
    case KeyPress:
    case KeyRelease: TranslateKey(event.xkey, *role, context, keysDown, out); break;
    case MotionNotify:
    case EnterNotify:
    case ButtonPress:
    case ButtonRelease: TranslatePointer(event, *role, context, out); break;
    case FocusIn:
    case FocusOut:
        if (!role->cover && IsRealFocusChange(event.xfocus)) {
            // Keys let go elsewhere are never heard released here.
            if (event.type == FocusOut) keysDown.reset();
            RawEvent raw;
            raw.kind = event.type == FocusIn ? RawEventKind::FocusGained : RawEventKind::FocusLost;
            raw.window = role->topLevel;
            out.events.push_back(raw);
        }
        break;
    case Expose:
        if (!role->cover) {
            RawEvent raw;
            raw.kind = RawEventKind::Exposed;
            raw.window = role->topLevel;
            // Position and size become edges: 30 by 40 pixels at (10, 20) give {10, 20, 40, 60}.
            raw.rect = {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                        event.xexpose.y + event.xexpose.height};
            out.events.push_back(raw);
        }
        break;
    case ConfigureNotify: {
        // The window that hears the notice and the one it is about can differ, as when a parent
        // hears of its child; only a window's notice about itself counts.
        const XConfigureEvent& c = event.xconfigure;
        // A notice about a place we have since asked to leave: the answer to that comes later.
        if (role->cover || c.window != event.xany.window || c.serial < role->configureSerial) break;
        // A frame's child hears its place inside the frame; only the manager's own notice,
        // or a window without a frame, tells the place on the screen.
        if (role->reparented && !c.send_event) {
            out.action = XAction::Locate;
            break;
        }
        RawEvent raw;
        raw.kind = RawEventKind::Moved;
        raw.window = role->topLevel;
        // With the primary monitor's left edge at 1920, a window 300 wide at root x 2000 spans 80
        // to 380.
        raw.rect = {c.x - context.primary.left, c.y - context.primary.top, c.x - context.primary.left + c.width,
                    c.y - context.primary.top + c.height};
        out.events.push_back(raw);
        break;
    }
    // The role is only read here, so keeping its reparented flag up to date is the caller's part.
    case ReparentNotify: out.action = XAction::Locate; break;
    case MapNotify: out.action = XAction::Mapped; break;
    case DestroyNotify:
        if (event.xdestroywindow.window == event.xany.window) out.action = XAction::DestroyedOutside;
        break;
    case VisibilityNotify:
        // Partly covered counts as well as fully covered. The role is not looked at, so this
        // action can come for any known window.
        if (event.xvisibility.state != VisibilityUnobscured) out.action = XAction::Obscured;
        break;
    case ClientMessage: {
        const ClientMessageMeaning meaning = ReadClientMessage(event.xclient, context.atoms);
        if (meaning.kind == ClientMessageMeaning::Kind::Ignore) break;
        RawEvent raw;
        raw.window = role->topLevel;
        raw.kind = meaning.kind == ClientMessageMeaning::Kind::Close ? RawEventKind::Close : RawEventKind::Command;
        raw.wParam = meaning.wParam;
        raw.lParam = meaning.lParam;
        out.events.push_back(raw);
        break;
    }
    default: break;
    }
    return out;
}

}  // namespace platform::x11
