// GDI's own objects behind the 16-bit handles: pens, brushes, fonts, bitmaps, icons and
// device contexts, each of its own kind in the shared handle table, so a stale handle or
// one of another kind is simply not found.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/kernel/handle_table.h"

namespace platform::gdi {

class FontInstance;

struct PenObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushObject {
    bool hollow = false;
    COLORREF color = 0;
};

struct FontObject {
    LOGFONT logfont{};
    // Resolved on first use for stock fonts, at creation for the program's own.
    std::shared_ptr<FontInstance> instance;
};

struct BitmapObject {
    Surface surface;
    int bitsPixel = 32;   // 1 (monochrome: pixels only black or white) or 32
    HDC selectedInto = 0;
};

struct IconObject {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xAARRGGBB, alpha 0 where transparent
};

// What SaveDC keeps and RestoreDC puts back.
struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;   // memory DCs only
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int mapMode = MM_TEXT;
    int orgX = 0, orgY = 0;    // window origin: device = logical - origin
    bool clipped = false;      // IntersectClipRect was called
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;   // device coordinates
    int penX = 0, penY = 0;    // MoveTo position, logical
};

struct DcObject {
    bool memory = false;
    HWND window = 0;       // window DCs: the window (0 for the screen)
    bool client = true;    // window DCs: the client area or the whole window
    DcState state;
    std::vector<DcState> saved;
};

using Object = std::variant<std::monostate, PenObject, BrushObject, FontObject, BitmapObject, IconObject, DcObject>;

template <class T> inline constexpr HandleKind kObjectKind = HandleKind::Free;
template <> inline constexpr HandleKind kObjectKind<PenObject> = HandleKind::Pen;
template <> inline constexpr HandleKind kObjectKind<BrushObject> = HandleKind::Brush;
template <> inline constexpr HandleKind kObjectKind<FontObject> = HandleKind::Font;
template <> inline constexpr HandleKind kObjectKind<BitmapObject> = HandleKind::Bitmap;
template <> inline constexpr HandleKind kObjectKind<IconObject> = HandleKind::Icon;
template <> inline constexpr HandleKind kObjectKind<DcObject> = HandleKind::Dc;

// What the shared handle table holds for a GDI handle.
struct ObjectEntry {
    bool shared = false;   // stock objects and loaded icons
    Object object;
};

// Adds an object; shared objects (stock objects, loaded icons) never count as live and
// are never deleted. Returns 0 when the table is full.
HANDLE AddObject(Object object, bool shared = false);
Object* FindObject(HANDLE handle);   // nullptr for a stale, foreign or free handle
bool IsShared(HANDLE handle);
void RemoveObject(HANDLE handle);

// The object behind a handle when it is alive and of kind T.
template <class T> T* Find(HANDLE handle)
{
    ObjectEntry* entry = Handles().Find<ObjectEntry>(handle, kObjectKind<T>);
    return entry ? std::get_if<T>(&entry->object) : nullptr;
}

// Every live DC, for the checks that need to know where an object is selected.
void ForEachDc(const std::function<void(HDC, DcObject&)>& visit);

// The stock objects, created on first use.
HGDIOBJ StockObject(int index);
// The memory DCs' shared 1x1 monochrome bitmap.
HBITMAP DefaultBitmap();

// Brush handles 1..31 are the system colours COLOR_* + 1, as the platform allows
// wherever a brush is expected; the handle table never hands out these values.
bool IsSystemColorBrush(HBRUSH brush);

// A brush as drawing sees it: nothing (hollow, stale) or a colour.
struct BrushColor {
    bool hollow = true;
    COLORREF color = 0;
};
BrushColor ResolveBrush(HBRUSH brush);

}  // namespace platform::gdi
