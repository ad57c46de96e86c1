// Sends another program's client messages to one of our windows, as any client may:
//   send_client_messages WINDOW xdnd              a drag from a source window that does not exist
//                                                 (XdndEnter asking for its type list, then
//                                                 XdndPosition, XdndDrop and XdndLeave)
//   send_client_messages WINDOW burst SEED COUNT  COUNT random client messages: types drawn from
//                                                 well-known protocol atoms, atoms made for the run
//                                                 and numbers that name no atom; formats 8, 16
//                                                 and 32; random data
// Prints "sent N" and exits 0 once the server has taken every message; exits 1 when the
// window went away meanwhile.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

bool TargetGone = false;

int NoteError(Display*, XErrorEvent* error)
{
    if (error->error_code == BadWindow) TargetGone = true;
    return 0;
}

// Protocols a desktop speaks to windows. Left out: the delete protocol, with which any
// program may close a window as its Close does, and WM_COMMAND and QUORAVEL_MESSAGE_*,
// the channel on which our programs send each other window messages that do what they say.
const char* const WellKnown[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "_NET_WM_PING", "_NET_WM_SYNC_REQUEST", "WM_CHANGE_STATE",
    "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE", "_NET_ACTIVE_WINDOW",
    "_NET_CLOSE_WINDOW", "_NET_MOVERESIZE_WINDOW", "_NET_WM_MOVERESIZE", "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_WM_DESKTOP", "_NET_WM_FULLSCREEN_MONITORS", "_NET_RESTACK_WINDOW", "XdndEnter", "XdndPosition",
    "XdndStatus", "XdndLeave", "XdndDrop", "XdndFinished", "XdndAware", "XdndTypeList", "XdndSelection",
    "XdndActionCopy", "_XEMBED", "_XEMBED_INFO", "MANAGER", "_MOTIF_WM_HINTS", "UTF8_STRING", "TARGETS",
    "CLIPBOARD", "PRIMARY", "text/uri-list", "text/plain",
};

// Atoms are numbered from 1 up as they are made; no server makes this many.
constexpr long NoSuchAtom = 0x1fffffff;

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

XEvent ClientMessageTo(Window target, Atom type, int format)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = format;
    return event;
}

void Send(Display* display, Window target, XEvent& event)
{
    XSendEvent(display, target, False, NoEventMask, &event);
}

// A window id that names nothing: one of ours, destroyed again.
Window VanishedWindow(Display* display)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    return window;
}

long SendBogusDrag(Display* display, Window target)
{
    const Window source = VanishedWindow(display);
    const long version = 5;
    // Once with the types to be read from the source's list, once with them in the message,
    // one of them a number that names no atom.
    for (const long moreThanThree : {1L, 0L}) {
        XEvent enter = ClientMessageTo(target, Intern(display, "XdndEnter"), 32);
        enter.xclient.data.l[0] = static_cast<long>(source);
        enter.xclient.data.l[1] = (version << 24) | moreThanThree;
        enter.xclient.data.l[2] = static_cast<long>(Intern(display, "text/uri-list"));
        enter.xclient.data.l[3] = NoSuchAtom;
        enter.xclient.data.l[4] = static_cast<long>(Intern(display, "text/plain"));
        Send(display, target, enter);
    }

    XEvent position = ClientMessageTo(target, Intern(display, "XdndPosition"), 32);
    position.xclient.data.l[0] = static_cast<long>(source);
    position.xclient.data.l[2] = (100L << 16) | 100;
    position.xclient.data.l[3] = CurrentTime;
    position.xclient.data.l[4] = static_cast<long>(Intern(display, "XdndActionCopy"));
    Send(display, target, position);

    for (const char* name : {"XdndDrop", "XdndLeave"}) {
        XEvent event = ClientMessageTo(target, Intern(display, name), 32);
        event.xclient.data.l[0] = static_cast<long>(source);
        Send(display, target, event);
    }
    return 5;
}

long SendBurst(Display* display, Window target, unsigned seed, long count)
{
    std::mt19937 random(seed);
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };

    std::vector<Atom> known;
    for (const char* name : WellKnown) known.push_back(Intern(display, name));
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i) names.push_back("QUORAVEL_PROBE_" + std::to_string(seed) + "_" + std::to_string(i));
    std::vector<char*> namePointers;
    for (std::string& name : names) namePointers.push_back(name.data());
    std::vector<Atom> made(names.size());
    XInternAtoms(display, namePointers.data(), static_cast<int>(names.size()), False, made.data());
    const Atom deleteWindow = Intern(display, "WM_DELETE_WINDOW");
    const Window vanished = VanishedWindow(display);
    const Window root = DefaultRootWindow(display);

    auto anyType = [&]() -> Atom {
        switch (below(3)) {
        case 0: return known[below(known.size())];
        case 1: return made[below(made.size())];
        default: return below(8) == 0 ? 0 : NoSuchAtom - (random() & 0x0fffffffu);
        }
    };
    auto anyLong = [&]() -> long {
        switch (below(6)) {
        case 0: return static_cast<long>(known[below(known.size())]);
        case 1: return static_cast<long>(target);
        case 2: return static_cast<long>(vanished);
        case 3: return static_cast<long>(root);
        case 4: return 0;
        default: return static_cast<long>(static_cast<int32_t>(random()));
        }
    };

    const int formats[] = {8, 16, 32};
    for (long i = 0; i < count; ++i) {
        XEvent event = ClientMessageTo(target, anyType(), formats[below(3)]);
        if (event.xclient.format == 32) {
            for (long& value : event.xclient.data.l) value = anyLong();
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) event.xclient.data.l[0] = 0;
        } else {
            for (char& byte : event.xclient.data.b) byte = static_cast<char>(random());
        }
        Send(display, target, event);
        if (i % 512 == 511) XFlush(display);
    }
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool drag = argc == 3 && std::strcmp(argv[2], "xdnd") == 0;
    const bool burst = argc == 5 && std::strcmp(argv[2], "burst") == 0;
    if (!drag && !burst) {
        std::fprintf(stderr, "usage: send_client_messages WINDOW xdnd | WINDOW burst SEED COUNT\n");
        return 2;
    }
    char* end = nullptr;
    const Window target = std::strtoul(argv[1], &end, 0);
    if (*end || target == 0) {
        std::fprintf(stderr, "send_client_messages: %s is not a window id\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "send_client_messages: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(NoteError);
    const long sent = drag ? SendBogusDrag(display, target)
                           : SendBurst(display, target, static_cast<unsigned>(std::strtoul(argv[3], nullptr, 0)),
                                       std::strtol(argv[4], nullptr, 0));
    XSync(display, False);
    XCloseDisplay(display);
    if (TargetGone) {
        std::fprintf(stderr, "send_client_messages: window %lu went away\n", target);
        return 1;
    }
    std::printf("sent %ld\n", sent);
    return 0;
}
