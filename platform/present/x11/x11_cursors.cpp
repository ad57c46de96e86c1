#include "platform/present/x11/x11_cursors.h"

#include <X11/Xlibint.h>
#include <X11/cursorfont.h>

namespace platform::x11 {

namespace {

// The same requests as XCreatePixmapCursor and XCreateGlyphCursor, black on black or
// black on white, without their detour through libXcursor. (Xlib's request macros name
// the display dpy.)
Cursor BlankCursor(Display* dpy)
{
    // A bitmap made through Xlib would load libXcursor too, so the pixmap is asked for as well.
    LockDisplay(dpy);
    xCreatePixmapReq* pixmapReq = nullptr;
    GetReq(CreatePixmap, pixmapReq);
    const Pixmap blank = XAllocID(dpy);
    pixmapReq->depth = 1;
    pixmapReq->pid = static_cast<CARD32>(blank);
    pixmapReq->drawable = static_cast<CARD32>(DefaultRootWindow(dpy));
    pixmapReq->width = pixmapReq->height = 1;
    UnlockDisplay(dpy);
    SyncHandle();
    XGCValues values{};
    values.foreground = 0;
    const GC gc = XCreateGC(dpy, blank, GCForeground, &values);
    XFillRectangle(dpy, blank, gc, 0, 0, 1, 1);
    XFreeGC(dpy, gc);
    LockDisplay(dpy);
    xCreateCursorReq* req = nullptr;
    GetReq(CreateCursor, req);
    const Cursor cursor = XAllocID(dpy);
    req->cid = static_cast<CARD32>(cursor);
    req->source = static_cast<CARD32>(blank);
    req->mask = static_cast<CARD32>(blank);
    req->foreRed = req->foreGreen = req->foreBlue = 0;
    req->backRed = req->backGreen = req->backBlue = 0;
    req->x = req->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, blank);
    return cursor;
}

Cursor FontCursor(Display* dpy, unsigned int glyph)
{
    const Font font = XLoadFont(dpy, "cursor");
    LockDisplay(dpy);
    xCreateGlyphCursorReq* req = nullptr;
    GetReq(CreateGlyphCursor, req);
    const Cursor cursor = XAllocID(dpy);
    req->cid = static_cast<CARD32>(cursor);
    req->source = req->mask = static_cast<CARD32>(font);
    req->sourceChar = static_cast<CARD16>(glyph);
    req->maskChar = static_cast<CARD16>(glyph + 1);   // the cursor font keeps each mask beside its shape
    req->foreRed = req->foreGreen = req->foreBlue = 0;
    req->backRed = req->backGreen = req->backBlue = 0xFFFF;
    UnlockDisplay(dpy);
    SyncHandle();
    XUnloadFont(dpy, font);
    return cursor;
}

}  // namespace

Cursor MakeCursor(Display* display, Presentation::PointerShape shape)
{
    switch (shape) {
    case Presentation::PointerShape::Hidden: return BlankCursor(display);
    case Presentation::PointerShape::IBeam: return FontCursor(display, XC_xterm);
    case Presentation::PointerShape::Wait: return FontCursor(display, XC_watch);
    case Presentation::PointerShape::Arrow: break;
    }
    return None;
}

}  // namespace platform::x11
