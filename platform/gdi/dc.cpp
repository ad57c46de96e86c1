// Device contexts: window DCs for the window system to lend, memory DCs over bitmaps, their
// attributes, what is selected into them and SaveDC's stack.
#include <windows.h>

#include <algorithm>

#include "platform/gdi/canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

using namespace platform::gdi;

namespace {

DcState DefaultState(bool memory)
{
    DcState s;
    s.pen = StockObject(BLACK_PEN);
    s.brush = StockObject(WHITE_BRUSH);
    s.font = StockObject(SYSTEM_FONT);
    s.bitmap = memory ? DefaultBitmap() : 0;
    return s;
}

HDC AddDc(bool memory, HWND window, bool client)
{
    DcObject dc;
    dc.memory = memory;
    dc.window = window;
    dc.client = client;
    dc.state = DefaultState(memory);
    return AddObject(std::move(dc));
}

// A bitmap is in at most one DC at a time; the shared default bitmap is in all of them.
void MarkBitmap(HBITMAP bitmap, HDC owner)
{
    if (bitmap == DefaultBitmap()) return;
    if (BitmapObject* b = Find<BitmapObject>(bitmap)) b->selectedInto = owner;
}

bool BitmapAvailableTo(HBITMAP bitmap, HDC hdc)
{
    const BitmapObject* b = Find<BitmapObject>(bitmap);
    return b && (bitmap == DefaultBitmap() || b->selectedInto == 0 || b->selectedInto == hdc);
}

// Puts a saved state back. Objects deleted or taken by another DC since SaveDC give way
// to the defaults, so the DC never refers to something that is gone.
void ApplyState(HDC hdc, DcObject& dc, const DcState& saved)
{
    DcState next = saved;
    DcState defaults = DefaultState(dc.memory);
    if (!Find<PenObject>(next.pen)) next.pen = defaults.pen;
    if (!Find<BrushObject>(next.brush)) next.brush = defaults.brush;
    if (!Find<FontObject>(next.font)) next.font = defaults.font;
    if (dc.memory) {
        MarkBitmap(dc.state.bitmap, 0);
        if (!BitmapAvailableTo(next.bitmap, hdc)) next.bitmap = defaults.bitmap;
        MarkBitmap(next.bitmap, hdc);
    }
    dc.state = next;
}

}  // namespace

HDC platform::CreateWindowDc(HWND window, bool client)
{
    return WindowDcsHooked() ? AddDc(false, window, client) : 0;
}

bool platform::DeleteWindowDc(HDC hdc)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc || dc->memory) return false;
    RemoveObject(hdc);
    return true;
}

HDC CreateCompatibleDC(HDC hdc)
{
    // Every DC here draws in the same 32-bit format, so any valid DC (or none) will do.
    if (hdc && !Find<DcObject>(hdc)) return 0;
    return AddDc(true, 0, true);
}

BOOL DeleteDC(HDC hdc)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return FALSE;
    // The selected bitmap outlives the DC; it is merely free to be selected elsewhere.
    if (dc->memory) MarkBitmap(dc->state.bitmap, 0);
    RemoveObject(hdc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    DcObject* dc = Find<DcObject>(hdc);
    Object* object = FindObject(h);
    if (!dc || !object) return 0;
    DcState& s = dc->state;
    HGDIOBJ old = 0;
    if (std::holds_alternative<PenObject>(*object)) {
        old = s.pen;
        s.pen = h;
    } else if (std::holds_alternative<BrushObject>(*object)) {
        old = s.brush;
        s.brush = h;
    } else if (std::holds_alternative<FontObject>(*object)) {
        old = s.font;
        s.font = h;
    } else if (std::holds_alternative<BitmapObject>(*object)) {
        if (!dc->memory || !BitmapAvailableTo(h, hdc)) return 0;
        old = s.bitmap;
        MarkBitmap(old, 0);
        MarkBitmap(h, hdc);
        s.bitmap = h;
    }
    return old;
}

int SaveDC(HDC hdc)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    // Negative levels count back from the most recent save.
    int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > depth) return FALSE;
    DcState saved = dc->saved[level - 1];
    dc->saved.resize(level - 1);
    ApplyState(hdc, *dc, saved);
    return TRUE;
}

namespace {

// Sets one attribute of a DC and gives back the old value, or the fallback for a bad DC.
template <class T, class Member> T Exchange(HDC hdc, Member member, T value, T fallback)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return fallback;
    T old = dc->state.*member;
    dc->state.*member = value;
    return old;
}

template <class T, class Member> T Read(HDC hdc, Member member, T fallback)
{
    DcObject* dc = Find<DcObject>(hdc);
    return dc ? dc->state.*member : fallback;
}

// COLORREF's high byte carries palette flags that have no meaning here.
constexpr COLORREF kBadColor = 0x80000000;

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::textColor, color & 0xFFFFFF, kBadColor); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DcState::textColor, COLORREF{0}); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::bkColor, color & 0xFFFFFF, kBadColor); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &DcState::bkColor, COLORREF{0}); }

int SetBkMode(HDC hdc, int mode)
{
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    return Exchange(hdc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) { return Read(hdc, &DcState::bkMode, 0); }

// Every mapping mode is remembered and reported, but drawing is always in pixels: the
// program only ever asks for MM_TEXT.
constexpr int kLastMapMode = 8;   // MM_ANISOTROPIC
int SetMapMode(HDC hdc, int mode)
{
    if (mode < MM_TEXT || mode > kLastMapMode) return 0;
    return Exchange(hdc, &DcState::mapMode, mode, 0);
}
int GetMapMode(HDC hdc) { return Read(hdc, &DcState::mapMode, 0); }

DWORD SetWindowOrg(HDC hdc, int x, int y)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return 0;
    DWORD old = MAKELONG(dc->state.orgX, dc->state.orgY);
    dc->state.orgX = static_cast<int16_t>(x);
    dc->state.orgY = static_cast<int16_t>(y);
    return old;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return 0;
    DcState& s = dc->state;
    // Kept in device coordinates: a later SetWindowOrg does not move the clip. Values far
    // outside any surface are clamped so that nothing overflows.
    auto device = [](int v, int org) { return std::clamp(v, -(1 << 24), 1 << 24) - org; };
    int l = device(left, s.orgX), t = device(top, s.orgY), r = device(right, s.orgX), b = device(bottom, s.orgY);
    if (s.clipped) {
        l = std::max(l, s.clipLeft);
        t = std::max(t, s.clipTop);
        r = std::min(r, s.clipRight);
        b = std::min(b, s.clipBottom);
    }
    if (r < l) r = l;
    if (b < t) b = t;
    s.clipped = true;
    s.clipLeft = l;
    s.clipTop = t;
    s.clipRight = r;
    s.clipBottom = b;
    return (r > l && b > t) ? SIMPLEREGION : NULLREGION;
}
