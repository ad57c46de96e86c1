// The X11 presentation's translation of X events, fed streams of events as the wire can
// carry them (16-bit coordinates and sizes, 8-bit key codes and details, 32-bit client
// data), to our windows, a saver's cover window and a stranger's. Each record of the input
// is a type byte, a window byte, then the fields of that type, taken in order.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "platform/present/x11/x11_events.h"

namespace {

using namespace platform::x11;
using platform::RawEventKind;
using platform::ScreenRect;

// Builds X events from the input, passes each through TranslateXEvent and checks what comes out
// against the event that went in. The first byte and the next four set up the context; up to 64
// events follow. The role table, the context and the record of held keys last for the whole run,
// so earlier events can influence later ones. Three windows have roles, while kStranger has none
// and must produce no events.
constexpr ::Window kDialog = 0x400001, kFramed = 0x400003, kCover = 0x400002, kStranger = 0x500001;
constexpr Atom kProtocols = 301, kDelete = 302, kCommand = 303;

class Input {
public:
    // The bytes are borrowed, not copied, and must outlive this object. Reads past the end give 0,
    // so a record cut short still yields a complete event.
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Card16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    int16_t Int16() { return static_cast<int16_t>(Card16()); }
    uint32_t Card32() { return static_cast<uint32_t>(Card16()) | static_cast<uint32_t>(Card16()) << 16; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void Check(bool condition)
{
    if (!condition) std::abort();
}

// Key codes stand for keys of several kinds: letters, digits, modifiers, function and keypad
// keys, letters outside Latin-1, symbols given as Unicode, and none.
unsigned long KeysymOf(unsigned code, bool shifted)
{
    static const unsigned long kinds[] = {XK_a, XK_0, XK_F1, XK_KP_0, XK_Shift_L, XK_Return, XK_Cyrillic_a,
                                          XK_udiaeresis, 0x10020AC, NoSymbol, XK_space, XK_Escape};
    // The code modulo 12 picks the kind and code / 16 the member. Code 60 gives kind 0, a letter,
    // and member 3: XK_a + 3 is d, and shifted XK_A + 3 is D.
    const unsigned long base = kinds[code % std::size(kinds)];
    if (base == XK_a && shifted) return XK_A + code / 16 % 26;
    // Only kinds whose keysyms run consecutively take an offset; added to the others it would lead
    // to unrelated keys.
    return base == XK_a || base == XK_0 || base == XK_F1 || base == XK_KP_0 ? base + code / 16 % 10 : base;
}

XEvent ReadEvent(Input& in)
{
    static const ::Window windows[] = {kDialog, kFramed, kCover, kStranger};
    // Zeroed first, so that fields no case below fills have a defined value.
    XEvent e{};
    // Types 0 and 1 are not events in the X protocol, so the range is 2 to LASTEvent - 1.
    e.type = 2 + in.Byte() % (LASTEvent - 2);
    e.xany.window = windows[in.Byte() % std::size(windows)];
    e.xany.serial = in.Card32();
    e.xany.send_event = in.Byte() & 1;
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        // These share their layout up to the key code or button.
        e.xkey.x_root = in.Int16();
        e.xkey.y_root = in.Int16();
        e.xkey.state = in.Card16();
        // In a button event this same place holds the button, so button numbers up to 255 occur.
        e.xkey.keycode = in.Byte();
        break;
    case EnterNotify:
    case LeaveNotify:
        e.xcrossing.x_root = in.Int16();
        e.xcrossing.y_root = in.Int16();
        e.xcrossing.state = in.Card16();
        // The remainders keep mode and detail within the values the protocol defines; focus events
        // have more details than crossings, hence 8 there and 5 here.
        e.xcrossing.mode = in.Byte() % 4;
        e.xcrossing.detail = in.Byte() % 5;
        break;
    case FocusIn:
    case FocusOut:
        e.xfocus.mode = in.Byte() % 4;
        e.xfocus.detail = in.Byte() % 8;
        break;
    case Expose:
        e.xexpose.x = in.Card16();
        e.xexpose.y = in.Card16();
        e.xexpose.width = in.Card16();
        e.xexpose.height = in.Card16();
        e.xexpose.count = in.Card16();
        break;
    case ConfigureNotify:
        // Here xany.window overlays the window the report is sent to, while this field names the
        // window that changed. The two differ when a parent is told about a child.
        e.xconfigure.window = in.Byte() & 1 ? e.xany.window : kStranger;
        e.xconfigure.x = in.Int16();
        e.xconfigure.y = in.Int16();
        e.xconfigure.width = in.Card16();
        e.xconfigure.height = in.Card16();
        break;
    case DestroyNotify: e.xdestroywindow.window = in.Byte() & 1 ? e.xany.window : kStranger; break;
    case VisibilityNotify: e.xvisibility.state = in.Byte() % 3; break;
    case ClientMessage: {
        static const Atom types[] = {kProtocols, kCommand, 1, 0};
        e.xclient.message_type = types[in.Byte() % std::size(types)];
        // Gives 8, 16 or 32, the formats a client message can have.
        e.xclient.format = (in.Byte() % 3 + 1) * 8;
        // Xlib holds each 32-bit item in a long, so the value is sign-extended: 0xFFFFFFFF arrives
        // as -1.
        for (long& l : e.xclient.data.l) l = static_cast<int32_t>(in.Card32());
        break;
    }
    default: break;
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unordered_map<::Window, WindowRole> roles;
    roles[kDialog] = WindowRole{7};
    roles[kFramed] = WindowRole{8, false, true, 0};
    roles[kCover] = WindowRole{9, true};
    Input in(data, size);
    // The saver's monitors, when the first byte says one shows.
    const ScreenRect monitors[] = {{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
    XEventContext context;
    context.windows = &roles;
    context.atoms = {kProtocols, kDelete, kCommand};
    // The primary monitor starts at x = 1024, so positions relative to it differ from root
    // positions.
    context.primary = {1024, 0, 2048, 768};
    if (in.Byte() & 1) context.saverMonitors = monitors;
    // The context holds the table's address, so this later change is visible through it.
    roles[kFramed].configureSerial = in.Card32();
    // Either Shift or Mod2 selects the shifted keysym, which differs from the plain one for
    // letters only.
    context.typedKeysym = [](unsigned code, unsigned state) { return KeysymOf(code, state & (ShiftMask | Mod2Mask)); };
    context.unshiftedKeysym = [](unsigned code, unsigned) { return KeysymOf(code, false); };

    KeysDown keysDown;
    for (int n = 0; n < 64 && !in.empty(); n++) {
        const XEvent event = ReadEvent(in);
        const XTranslation out = TranslateXEvent(event, context, keysDown);
        const auto role = roles.find(event.xany.window);
        // Tested before the role, because a keymap change concerns the keyboard and must be
        // reported whichever window the event names.
        if (event.type == MappingNotify) {
            Check(out.action == XAction::KeymapChanged && out.events.empty());
            continue;
        }
        if (role == roles.end()) {
            Check(out.events.empty());
            continue;
        }
        // The table must follow each press and release sent to a window with a role, even when no
        // event comes out.
        if (event.type == KeyPress || event.type == KeyRelease)
            Check(keysDown[event.xkey.keycode] == (event.type == KeyPress));
        for (const platform::RawEvent& raw : out.events) {
            Check(raw.window == role->second.topLevel);
            Check(raw.kind != RawEventKind::Text || (raw.character >= 0x20 && raw.character != 0x7F));
            if (raw.kind == RawEventKind::Moved) {
                // Only the size is compared, not the position. With x = 32767 and a width of 65535
                // the right edge would be 98302, beyond 16 bits.
                Check(raw.rect.right - raw.rect.left == event.xconfigure.width);
                Check(raw.rect.bottom - raw.rect.top == event.xconfigure.height);
            }
            // A close request may come only from an event whose first data item is the delete
            // atom.
            Check(raw.kind != RawEventKind::Close || event.xclient.data.l[0] == static_cast<long>(kDelete));
        }
    }
    return 0;
}
