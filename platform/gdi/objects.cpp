// GDI objects in the shared handle table, the stock objects, and the operations common to
// every object kind.
#include "platform/gdi/objects.h"

#include <cstring>
#include <optional>

#include "platform/include/module_state.h"
#include "platform/include/platform_testing.h"

namespace platform::gdi {
namespace {

bool IsGdiKind(HandleKind kind) { return kind >= HandleKind::Pen && kind <= HandleKind::Dc; }

// Any live GDI object behind the handle.
ObjectEntry* Lookup(HANDLE handle)
{
    const HandleKind kind = Handles().KindOf(handle);
    return IsGdiKind(kind) ? Handles().Find<ObjectEntry>(handle, kind) : nullptr;
}

// Stock objects, in GetStockObject's numbering; DEFAULT_PALETTE has no object here.
struct StockFont {
    int index;
    // As in LOGFONT, a positive height is that of the character cell and a negative one that of
    // the characters without internal leading.
    int16_t height;
    int16_t weight;
    BYTE charSet;
    BYTE pitchAndFamily;
    const char* face;
};
const StockFont kStockFonts[] = {
    {OEM_FIXED_FONT, 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal"},
    {ANSI_FIXED_FONT, 13, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier"},
    {ANSI_VAR_FONT, -11, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
    {SYSTEM_FONT, 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"},
    {DEVICE_DEFAULT_FONT, 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"},
    {SYSTEM_FIXED_FONT, 15, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys"},
    {DEFAULT_GUI_FONT, -11, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
};
// Sizes stock_, which the constructor indexes without a check, so a stock object with a number
// above DEFAULT_GUI_FONT needs this raised first.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

class Table {
public:
    Table()
    {
        const COLORREF brushes[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                    RGB(0, 0, 0)};
        for (int i = WHITE_BRUSH; i <= BLACK_BRUSH; ++i) stock_[i] = Add(BrushObject{false, brushes[i]}, true);
        stock_[NULL_BRUSH] = Add(BrushObject{true, 0}, true);
        stock_[WHITE_PEN] = Add(PenObject{PS_SOLID, 1, RGB(255, 255, 255)}, true);
        stock_[BLACK_PEN] = Add(PenObject{PS_SOLID, 1, RGB(0, 0, 0)}, true);
        stock_[NULL_PEN] = Add(PenObject{PS_NULL, 1, 0}, true);
        for (const StockFont& f : kStockFonts) {
            FontObject font;
            font.logfont.lfHeight = f.height;
            font.logfont.lfWeight = f.weight;
            font.logfont.lfCharSet = f.charSet;
            font.logfont.lfPitchAndFamily = f.pitchAndFamily;
            std::strncpy(font.logfont.lfFaceName, f.face, LF_FACESIZE - 1);
            stock_[f.index] = Add(std::move(font), true);
        }
        BitmapObject mono;
        mono.surface = Surface(1, 1);
        mono.bitsPixel = 1;
        defaultBitmap_ = Add(std::move(mono), true);
    }

    HANDLE Add(Object object, bool shared)
    {
        const HandleKind kind =
            std::visit([](const auto& o) { return kObjectKind<std::decay_t<decltype(o)>>; }, object);
        if (kind == HandleKind::Free) return 0;
        auto entry = std::make_unique<ObjectEntry>();
        entry->shared = shared;
        entry->object = std::move(object);
        const HANDLE handle = Handles().Add(kind, std::move(entry));
        if (handle && !shared) ++live_;
        return handle;
    }

    void Remove(HANDLE handle)
    {
        ObjectEntry* entry = Lookup(handle);
        if (!entry || entry->shared) return;
        Handles().Remove<ObjectEntry>(handle, Handles().KindOf(handle));
        --live_;
    }

    HGDIOBJ Stock(int index) const { return index >= 0 && index < kStockCount ? stock_[index] : 0; }
    HBITMAP DefaultBitmap() const { return defaultBitmap_; }
    size_t Live() const { return live_; }

private:
    size_t live_ = 0;
    HGDIOBJ stock_[kStockCount] = {};
    HBITMAP defaultBitmap_ = 0;
};

Table& Objects()
{
    // Made on first use, also after a reset: the stock objects take the handles that a
    // fresh process gives them, after whatever was handed out before.
    static ModuleState<std::optional<Table>> table(StateLayer::Gdi);
    if (!*table) table->emplace();
    return **table;
}

// Copies a record into the caller's buffer as GetObject does: the size when there is
// no buffer, otherwise as much as fits.
template <class Record> int CopyRecord(const Record& record, int size, void* buffer)
{
    // A null buffer is a size query and is answered before the size is looked at, so it works with
    // a size of 0 too.
    if (!buffer) return sizeof(Record);
    if (size <= 0) return 0;
    int n = size < static_cast<int>(sizeof(Record)) ? size : static_cast<int>(sizeof(Record));
    std::memcpy(buffer, &record, n);
    return n;
}

bool SelectedAnywhere(HGDIOBJ handle)
{
    bool selected = false;
    ForEachDc([&](HDC, DcObject& dc) {
        const DcState& s = dc.state;
        if (s.pen == handle || s.brush == handle || s.font == handle || s.bitmap == handle) selected = true;
    });
    return selected;
}

}  // namespace

HANDLE AddObject(Object object, bool shared) { return Objects().Add(std::move(object), shared); }

Object* FindObject(HANDLE handle)
{
    ObjectEntry* entry = Lookup(handle);
    return entry ? &entry->object : nullptr;
}

bool IsShared(HANDLE handle)
{
    ObjectEntry* entry = Lookup(handle);
    return entry && entry->shared;
}

void RemoveObject(HANDLE handle) { Objects().Remove(handle); }

void ForEachDc(const std::function<void(HDC, DcObject&)>& visit)
{
    Handles().ForEach<ObjectEntry>(HandleKind::Dc,
                                   [&](HDC hdc, ObjectEntry& entry) { visit(hdc, std::get<DcObject>(entry.object)); });
}

HGDIOBJ StockObject(int index) { return Objects().Stock(index); }

HBITMAP DefaultBitmap() { return Objects().DefaultBitmap(); }

bool IsSystemColorBrush(HBRUSH brush) { return brush > 0 && brush < kFirstObjectHandle; }

// A handle from 1 to 31 is one more than its colour index, so COLOR_WINDOW + 1, which is 6, asks
// GetSysColor for 5. Handle 0 and handles of other kinds come out hollow like stale ones, so
// drawing needs no separate error path.
BrushColor ResolveBrush(HBRUSH brush)
{
    if (IsSystemColorBrush(brush)) return {false, GetSysColor(brush - 1)};
    const BrushObject* b = Find<BrushObject>(brush);
    if (!b || b->hollow) return {};
    return {false, b->color};
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int i) { return StockObject(i); }

// Only the three colour bytes are kept; a flag in the top byte, as in 0x02FF8040, is dropped.
HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(BrushObject{false, color & 0xFFFFFF}); }

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle != PS_SOLID && iStyle != PS_DASH && iStyle != PS_DOT && iStyle != PS_NULL) return 0;
    // Width 0 is the one-pixel pen, as on the platform.
    return AddObject(PenObject{iStyle, cWidth < 1 ? 1 : cWidth, color & 0xFFFFFF});
}

BOOL DeleteObject(HGDIOBJ h)
{
    Object* object = FindObject(h);
    if (!object) return FALSE;
    // Deleting a stock object reports success but leaves it in place, so programs may delete
    // whatever they were given. This comes before the kind test, so a shared icon also yields
    // TRUE.
    if (IsShared(h)) return TRUE;
    // DCs go through DeleteDC and icons through DestroyIcon.
    if (std::holds_alternative<DcObject>(*object) || std::holds_alternative<IconObject>(*object)) return FALSE;
    // An object still selected into a DC stays: deleting it would leave the DC drawing
    // with nothing. The caller selects it out first, as the platform asks.
    if (SelectedAnywhere(h)) return FALSE;
    RemoveObject(h);
    return TRUE;
}

// Icons and device contexts have no record here and give 0, the same as a handle that is not
// found.
int GetObject(HGDIOBJ h, int c, void* pv)
{
    Object* object = FindObject(h);
    if (!object) return 0;
    if (auto* pen = std::get_if<PenObject>(object)) {
        LOGPEN record{};
        record.lopnStyle = static_cast<UINT>(pen->style);
        record.lopnWidth.x = static_cast<int16_t>(pen->width);
        record.lopnColor = pen->color;
        return CopyRecord(record, c, pv);
    }
    if (auto* brush = std::get_if<BrushObject>(object)) {
        LOGBRUSH record{};
        record.lbStyle = brush->hollow ? BS_NULL : BS_SOLID;
        record.lbColor = brush->color;
        return CopyRecord(record, c, pv);
    }
    if (auto* font = std::get_if<FontObject>(object)) return CopyRecord(font->logfont, c, pv);
    if (auto* bitmap = std::get_if<BitmapObject>(object)) {
        BITMAP record{};
        record.bmWidth = static_cast<int16_t>(bitmap->surface.width);
        record.bmHeight = static_cast<int16_t>(bitmap->surface.height);
        // Monochrome rows are padded to 16 bits, as the platform stores them; the 16-bit
        // field saturates for 32-bit bitmaps wider than 8191 pixels.
        int widthBytes = bitmap->bitsPixel == 1 ? (bitmap->surface.width + 15) / 16 * 2 : bitmap->surface.width * 4;
        // A monochrome bitmap 17 pixels wide gives (17 + 15) / 16 * 2 = 4 bytes a row. A 32-bit
        // one 8192 wide would give 32768, which the cast would turn negative without the cap.
        record.bmWidthBytes = static_cast<int16_t>(widthBytes > 32767 ? 32767 : widthBytes);
        record.bmPlanes = 1;
        record.bmBitsPixel = static_cast<BYTE>(bitmap->bitsPixel);
        return CopyRecord(record, c, pv);
    }
    return 0;
}

// Counts only unshared objects, so a test can compare the figure before and after a piece of work
// without allowing for stock objects or loaded icons.
size_t platform_testing::LiveGdiObjects() { return Objects().Live(); }
