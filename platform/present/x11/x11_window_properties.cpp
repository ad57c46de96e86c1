/*
 * Writes the properties by which a window manager learns what a top-level window is and how to
 * treat it. DescribeWindow is the full pass: it interns the atoms in one batch, then writes class,
 * titles, close protocol, decorations, type, state, owner and input hints, and ends with the fixed
 * size. SetWindowTitle and FixWindowSize are steps of that pass and can also be called alone to
 * renew their part. No state is kept here between calls; the results live on the window in the X
 * server.
 */
#include "platform/present/x11/x11_window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

#include "platform/present/x11/x11_keys.h"

namespace platform::x11 {

namespace {

// False creates the atom when no client has interned the name yet, so a manager that starts later
// still meets the same atom.
Atom Intern(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

// Format 32 makes Xlib read an array of C longs, eight bytes each on 64-bit systems; Atom is an
// unsigned long, so the vector's storage fits as it is. An empty vector leaves a property of
// length zero, which replaces any earlier list.
void SetAtoms(Display* display, ::Window window, const char* property, const std::vector<Atom>& atoms)
{
    XChangeProperty(display, window, Intern(display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// Asked for in one round trip; Xlib keeps them, so the names below cost nothing more.
void InternWindowAtoms(Display* display)
{
    static const char* const names[] = {
        "_NET_WM_NAME", "UTF8_STRING", "WM_DELETE_WINDOW", "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
        "_NET_WM_STATE_SKIP_TASKBAR", "WM_PROTOCOLS",
    };
    constexpr int count = sizeof names / sizeof names[0];
    Atom atoms[count];
    XInternAtoms(display, const_cast<char**>(names), count, False, atoms);
}

}  // namespace

void SetWindowTitle(Display* display, ::Window window, const std::string& windows1252Title)
{
    // The fallback is chosen before either conversion, so both properties carry the same title.
    const std::string title = windows1252Title.empty() ? "Quoravel" : windows1252Title;
    // WM_NAME is Latin-1: the few Windows-1252 characters outside it go as '?'.
    std::string latin1 = title;
    // The euro sign, 0x80, becomes '?', while 0xE9 is the same letter in both sets and stays.
    for (char& c : latin1)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0) c = '?';
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    const std::string utf8 = Utf8FromWindows1252(title);
    XChangeProperty(display, window, Intern(display, "_NET_WM_NAME"), Intern(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void FixWindowSize(Display* display, ::Window window, int width, int height)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    // USPosition: the program placed the window itself, as a user would; managers keep it there.
    hints->flags = USPosition | PPosition | PMinSize | PMaxSize;
    // Equal minimum and maximum leave the manager no other size to choose.
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

void DescribeWindow(Display* display, ::Window window, const WindowDescription& description)
{
    InternWindowAtoms(display);
    // XClassHint has non-const char pointers, hence local arrays and not string literals.
    char name[] = "quoravel";
    char className[] = "Quoravel";
    XClassHint classHint{name, className};
    XSetClassHint(display, window, &classHint);
    SetWindowTitle(display, window, description.title);

    // With this protocol the manager sends a client message when the user closes the window;
    // without it, it may cut the program's whole connection.
    Atom deleteWindow = Intern(display, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deleteWindow, 1);

    // Our own frame and caption are drawn by the window system: the manager adds none.
    // Fields: flags (decorations given), functions, decorations (none), input mode, status.
    const long motif[5] = {2, 0, 0, 0, 0};
    const Atom motifAtom = Intern(display, "_MOTIF_WM_HINTS");
    XChangeProperty(display, window, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);

    SetAtoms(display, window, "_NET_WM_WINDOW_TYPE",
             {Intern(display, description.owner ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL")});
    std::vector<Atom> state;
    if (description.topMost) state.push_back(Intern(display, "_NET_WM_STATE_ABOVE"));
    if (description.owner) state.push_back(Intern(display, "_NET_WM_STATE_SKIP_TASKBAR"));
    // Written directly, the state list counts only while the window is unmapped; once it is
    // mapped, changes have to be asked of the manager by a message to the root window.
    SetAtoms(display, window, "_NET_WM_STATE", state);
    if (description.owner) XSetTransientForHint(display, window, description.owner);

    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display, window, hints);
        XFree(hints);
    }
    FixWindowSize(display, window, description.width, description.height);
}

}  // namespace platform::x11
