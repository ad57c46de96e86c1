// The translation of X events into raw events, fed events without a display.
#include <gtest/gtest.h>
#include <windows.h>

// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

#include "platform/present/x11/x11_events.h"
#include "platform/present/x11/x11_keys.h"

namespace {

using platform::RawEventKind;
using namespace platform::x11;

// The numbers are arbitrary but distinct. The stranger is left out of the window map, so events
// for it must come to nothing.
constexpr ::Window kDialog = 0x400001, kCover = 0x400002, kStranger = 0x500001;
constexpr Atom kProtocols = 301, kDelete = 302, kCommand = 303;

// A US keyboard: the key code names the symbol, Shift makes the upper one.
struct KeyCap {
    unsigned code;
    unsigned long plain, shifted;
};
// Both keysym lookups search this table by key code; a code that isn't listed gives NoSymbol.
const KeyCap kKeyboard[] = {
    {38, XK_a, XK_A},       {10, XK_1, XK_exclam},  {47, XK_semicolon, XK_colon}, {36, XK_Return, XK_Return},
    {50, XK_Shift_L, XK_Shift_L}, {37, XK_Control_L, XK_Control_L}, {87, XK_KP_End, XK_KP_1},
    {34, XK_udiaeresis, XK_Udiaeresis},   // a German keyboard's [ key
    {67, XK_F1, XK_F1},   {41, XK_Cyrillic_a, XK_Cyrillic_A},   {200, XK_Cyrillic_ya, XK_Cyrillic_YA},
};

// Stands in for the display: a test fills an XEvent by hand and passes it to TranslateXEvent with
// this context and the set of held keys. The keys carry over from one call to the next within a
// test.
class XEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog is window 7 and the cover is window 9; translated events carry these numbers
        // instead of the X ids.
        windows[kDialog] = WindowRole{7};
        windows[kCover] = WindowRole{9, true};
        // The context points at the map, so a test that changes a role later affects the next
        // translation.
        context.windows = &windows;
        context.atoms = {kProtocols, kDelete, kCommand};
        // The primary monitor doesn't start at the root origin, so a translation that forgot to
        // subtract it would show up in the coordinates.
        context.primary = {1024, 0, 2048, 768};
        // State bit 0 is Shift; Mod2 (Num Lock) turns the keypad's End into 1.
        context.typedKeysym = [](unsigned code, unsigned state) -> unsigned long {
            // Any of the two modifiers selects the shifted symbol, for all keys alike. That's
            // enough for the cases here, which don't combine them.
            for (const KeyCap& k : kKeyboard)
                if (k.code == code) return (state & (ShiftMask | Mod2Mask)) ? k.shifted : k.plain;
            return NoSymbol;
        };
        // Ignores the state, so a key can be identified the same way whatever modifiers are held.
        context.unshiftedKeysym = [](unsigned code, unsigned) -> unsigned long {
            for (const KeyCap& k : kKeyboard)
                if (k.code == code) return k.plain;
            return NoSymbol;
        };
    }

    // The event starts zeroed, so fields a test doesn't set are 0. Each call also updates the held
    // keys, so the order of calls within a test matters.
    XTranslation Key(int type, unsigned code, unsigned state = 0, ::Window window = kDialog)
    {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.window = window;
        e.xkey.keycode = code;
        e.xkey.state = state;
        return TranslateXEvent(e, context, down);
    }

    // The values are stored as longs whatever format is claimed, which lets a test send a wrong
    // format with otherwise valid content. At most five fit.
    XTranslation Message(Atom type, int format, std::initializer_list<long> data, ::Window window = kDialog)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = type;
        e.xclient.format = format;
        int i = 0;
        for (long l : data) e.xclient.data.l[i++] = l;
        return TranslateXEvent(e, context, down);
    }

    std::unordered_map<::Window, WindowRole> windows;
    XEventContext context;
    KeysDown down;
};

// Each press gives a KeyDown first and, where the key types a character, a Text event after it.
// The virtual key comes from the key itself, so 38 is 'A' with or without Shift, while the
// character follows the modifiers.
TEST_F(XEvents, KeysBecomeVirtualKeysWithTheTypedCharacterAfterThem)
{
    struct Case {
        unsigned code, state;
        uint16_t vk;
        int character;   // -1: no text event
    };
    const Case cases[] = {
        {38, 0, 'A', 'a'},          {38, ShiftMask, 'A', 'A'},       {10, ShiftMask, '1', '!'},
        {47, 0, VK_OEM_1, ';'},     {36, 0, VK_RETURN, -1},          {67, 0, VK_F1, -1},
        {87, 0, VK_END, -1},        {87, Mod2Mask, VK_NUMPAD0 + 1, -1},  // the keypad follows Num Lock
        {34, 0, VK_OEM_4, 0xFC},   // a letter where the US keyboard has a bracket: the bracket's key
        {41, 0, 'F', -1},          // a Cyrillic letter on the US F key: F, typing nothing in Windows-1252
        {38, ControlMask, 'A', -1}, {38, Mod1Mask, 'A', -1},         // Ctrl and Alt: the window system types
    };
    for (const Case& c : cases) {
        // Key code 38 appears in several rows and none of them is released, so without this the
        // later presses would count as repeats.
        down.reset();
        const XTranslation t = Key(KeyPress, c.code, c.state);
        // Stops the test here, because the lines below index into the events.
        ASSERT_FALSE(t.events.empty()) << "key code " << c.code;
        EXPECT_EQ(t.events[0].kind, RawEventKind::KeyDown);
        EXPECT_EQ(t.events[0].virtualKey, c.vk) << "key code " << c.code;
        EXPECT_EQ(t.events[0].window, 7);
        EXPECT_EQ(t.events[0].shift, (c.state & ShiftMask) != 0);
        EXPECT_EQ(t.events[0].control, (c.state & ControlMask) != 0);
        EXPECT_EQ(t.events[0].alt, (c.state & Mod1Mask) != 0);
        if (c.character < 0) {
            EXPECT_EQ(t.events.size(), 1u) << "key code " << c.code;
        } else {
            ASSERT_EQ(t.events.size(), 2u) << "key code " << c.code;
            EXPECT_EQ(t.events[1].kind, RawEventKind::Text);
            // The character is a Windows-1252 code, such as 0xFC for the u with two dots.
            EXPECT_EQ(t.events[1].character, c.character);
        }
    }
    // A key whose symbol has no virtual key and no known place is dropped.
    EXPECT_TRUE(Key(KeyPress, 200).events.empty());
}

// X reports auto-repeat as further presses, so a repeat is recognised by the key being in the set
// of held keys. A release takes it out again.
TEST_F(XEvents, APressOfAKeyAlreadyDownIsARepeatUntilItIsReleased)
{
    EXPECT_FALSE(Key(KeyPress, 38).events[0].repeat);
    EXPECT_TRUE(Key(KeyPress, 38).events[0].repeat);
    const XTranslation up = Key(KeyRelease, 38);
    ASSERT_EQ(up.events.size(), 1u) << "a release types nothing";
    EXPECT_EQ(up.events[0].kind, RawEventKind::KeyUp);
    EXPECT_FALSE(Key(KeyPress, 38).events[0].repeat);
    // Held while the focus went elsewhere: its release was someone else's.
    XEvent out{};
    out.xfocus.type = FocusOut;
    out.xfocus.window = kDialog;
    out.xfocus.detail = NotifyNonlinear;
    // The returned events don't matter here; the call is made for its effect on the held keys. If
    // the key stayed in the set, the next press would wrongly be called a repeat.
    TranslateXEvent(out, context, down);
    EXPECT_FALSE(Key(KeyPress, 38).events[0].repeat);
}

// Other clients can send client messages too, so type, format and every value must fit before one
// has an effect.
TEST_F(XEvents, OnlyOurOwnCommandAndTheDeleteProtocolMeanAnything)
{
    struct Case {
        Atom type;
        int format;
        std::initializer_list<long> data;
        bool means;
    };
    // For the command, wParam must lie in 0 to 0xFFFF, so 0x10000 and -1 fail. The lParam may come
    // sign-extended or as an unsigned 32-bit value, so -1 and 0xFFFFFFFF both pass, while
    // 0x100000000 needs a 33rd bit and fails.
    const Case cases[] = {
        {kProtocols, 32, {kDelete}, true},
        {kProtocols, 8, {kDelete}, false},            // wrong format
        {kProtocols, 32, {kCommand}, false},          // another protocol
        {kCommand, 32, {1000, 0}, true},
        {kCommand, 32, {0xFFFF, -1}, true},
        {kCommand, 32, {1000, 0xFFFFFFFFL}, true},    // a 32-bit lParam either way round
        {kCommand, 16, {1000, 0}, false},
        {kCommand, 32, {0x10000, 0}, false},          // wParam is 16 bits
        {kCommand, 32, {-1, 0}, false},
        {kCommand, 32, {1000, 0x100000000L}, false},  // lParam is 32 bits
        {kCommand, 32, {1000, 0, 5}, false},          // the rest must be zero
        {999, 32, {kDelete}, false},                  // XdndEnter and all other types
    };
    for (const Case& c : cases) {
        const XTranslation t = Message(c.type, c.format, c.data);
        EXPECT_EQ(!t.events.empty(), c.means) << "type " << c.type << " format " << c.format;
    }
    // A negative lParam must keep its sign on the way through.
    const XTranslation command = Message(kCommand, 32, {1000, -2});
    ASSERT_EQ(command.events.size(), 1u);
    EXPECT_EQ(command.events[0].kind, RawEventKind::Command);
    EXPECT_EQ(command.events[0].wParam, 1000);
    EXPECT_EQ(command.events[0].lParam, -2);
    EXPECT_EQ(command.events[0].window, 7);
    EXPECT_EQ(Message(kProtocols, 32, {kDelete}).events[0].kind, RawEventKind::Close);
    EXPECT_TRUE(Message(kProtocols, 32, {kDelete}, kStranger).events.empty()) << "not our window";
}

// Root coordinates are made relative to the primary monitor: 1100 - 1024 = 76 across and 50 - 0 =
// 50 down. For a cover they count from the monitor the pointer is on.
TEST_F(XEvents, PointerPositionsCountFromThePrimaryMonitorOrWhileASaverShowsFromTheirOwn)
{
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.window = kDialog;
    e.xbutton.button = Button3;
    e.xbutton.x_root = 1100;
    e.xbutton.y_root = 50;
    XTranslation t = TranslateXEvent(e, context, down);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].kind, RawEventKind::ButtonDown);
    EXPECT_EQ(t.events[0].button, 2) << "X's third button is the right one";
    EXPECT_EQ(t.events[0].x, 76);
    EXPECT_EQ(t.events[0].y, 50);
    // X reports wheel turns as presses of buttons 4 and up, which must not turn into clicks.
    e.xbutton.button = 4;
    EXPECT_TRUE(TranslateXEvent(e, context, down).events.empty()) << "the wheel means nothing";

    // The point 300,40 lies on the second monitor, whose origin is 0,0, so it stays 300,40.
    // Counted from the primary monitor it would be -724.
    const platform::ScreenRect monitors[] = {{1024, 0, 2048, 768}, {0, 0, 1024, 768}};
    context.saverMonitors = monitors;
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.window = kCover;
    motion.xmotion.x_root = 300;
    motion.xmotion.y_root = 40;
    t = TranslateXEvent(motion, context, down);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].kind, RawEventKind::PointerMove);
    EXPECT_EQ(t.events[0].window, 9) << "a cover's input is the saver's";
    EXPECT_EQ(t.events[0].x, 300);
    EXPECT_EQ(t.events[0].y, 40);
}

// The root position becomes relative to the primary monitor: left is 1124 - 1024 = 100, right is
// 100 + 300 = 400 and bottom is 30 + 200 = 230.
TEST_F(XEvents, TheManagersPlacesBecomeMovesAndStaleOnesAreSkipped)
{
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = e.xconfigure.window = kDialog;
    e.xconfigure.x = 1124;
    e.xconfigure.y = 30;
    e.xconfigure.width = 300;
    e.xconfigure.height = 200;
    e.xconfigure.serial = 50;
    XTranslation t = TranslateXEvent(e, context, down);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].kind, RawEventKind::Moved);
    EXPECT_EQ(t.events[0].rect.left, 100);
    EXPECT_EQ(t.events[0].rect.right, 400);
    EXPECT_EQ(t.events[0].rect.bottom, 230);

    // The notice has serial 50, older than the request numbered 51, so it describes a place the
    // window is about to leave. Reporting it would undo the newer move.
    windows[kDialog].configureSerial = 51;   // our own move is on its way
    EXPECT_TRUE(TranslateXEvent(e, context, down).events.empty());
    // Cleared so that the checks below fail or pass on the frame alone, not on the serial.
    windows[kDialog].configureSerial = 0;

    // In a frame, only the manager's own notice says where the window is on the screen.
    windows[kDialog].reparented = true;
    // In a frame, an ordinary notice gives a position relative to the frame. It can't be turned
    // into a move, so the translation asks for the position to be looked up instead.
    t = TranslateXEvent(e, context, down);
    EXPECT_TRUE(t.events.empty());
    EXPECT_EQ(t.action, XAction::Locate);
    // A notice sent by the window manager carries root coordinates, so the same numbers are now
    // taken as they are.
    e.xconfigure.send_event = True;
    t = TranslateXEvent(e, context, down);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].rect.left, 100);
}

// Some events call for work on the X side rather than a raw event, and these come back in the
// action. The translation itself doesn't carry it out.
TEST_F(XEvents, StructureEventsAskThePresentationToAct)
{
    XEvent e{};
    e.xdestroywindow.type = DestroyNotify;
    e.xdestroywindow.event = e.xdestroywindow.window = kDialog;
    EXPECT_EQ(TranslateXEvent(e, context, down).action, XAction::DestroyedOutside);
    // The same event for a window outside the map asks for nothing.
    e.xdestroywindow.event = e.xdestroywindow.window = kStranger;
    EXPECT_EQ(TranslateXEvent(e, context, down).action, XAction::Nothing);

    XEvent v{};
    v.xvisibility.type = VisibilityNotify;
    v.xvisibility.window = kCover;
    // Even partial covering counts, since a cover has to hide the whole screen.
    v.xvisibility.state = VisibilityPartiallyObscured;
    EXPECT_EQ(TranslateXEvent(v, context, down).action, XAction::Obscured);
    v.xvisibility.state = VisibilityUnobscured;
    EXPECT_EQ(TranslateXEvent(v, context, down).action, XAction::Nothing);

    XEvent f{};
    f.xfocus.type = FocusOut;
    f.xfocus.window = kDialog;
    f.xfocus.mode = NotifyGrab;   // the saver's own grab moves no focus
    EXPECT_TRUE(TranslateXEvent(f, context, down).events.empty());
    // The same FocusOut with a normal mode is a real loss of focus, so mode alone decides between
    // the two outcomes.
    f.xfocus.mode = NotifyNormal;
    f.xfocus.detail = NotifyNonlinear;
    const XTranslation lost = TranslateXEvent(f, context, down);
    ASSERT_EQ(lost.events.size(), 1u);
    EXPECT_EQ(lost.events[0].kind, RawEventKind::FocusLost);
}

// A key symbol maps to its byte in Windows-1252, or to -1 when the code page has no character for
// it. Unicode symbols are 0x1000000 plus the code point, so 0x1002018 is U+2018 and gives 0x91.
TEST(X11Keys, Windows1252CharactersOfKeySymbols)
{
    struct Case {
        unsigned long keysym;
        int byte;
    };
    const Case cases[] = {
        {XK_a, 'a'},          {XK_space, ' '},        {XK_udiaeresis, 0xFC}, {XK_EuroSign, 0x80},
        {0x1002018, 0x91},    // left single quotation mark, as a Unicode key symbol
        {0x10000E9, 0xE9},    {XK_Cyrillic_a, -1},    {XK_Return, -1},       {XK_F1, -1},
    };
    for (auto [keysym, byte] : cases) EXPECT_EQ(Windows1252ForKeysym(keysym), byte) << std::hex << keysym;
    // Bytes from 0x80 up grow in UTF-8: 0xE9 becomes the two bytes C3 A9, and 0x80, the euro sign,
    // becomes the three bytes E2 82 AC. Plain ASCII passes through unchanged.
    EXPECT_EQ(Utf8FromWindows1252("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf8FromWindows1252("a\x81z"), "az") << "a hole in the code page is dropped";
}

}  // namespace
