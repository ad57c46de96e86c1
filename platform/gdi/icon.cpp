// Icons: the program's own from its resources, the system's drawn here in the 16
// colours of the platform, and DrawIcon with their transparent parts left alone.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "platform/gdi/canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/include/module_state.h"
#include "platform/kernel/module.h"

using namespace platform::gdi;

namespace {

constexpr int kSystemIconSize = 32;
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kYellow = 0xFFFFFF00,
                   kBlue = 0xFF0000FF, kNavy = 0xFF000080;

// Paints an icon shape by shape: a pixel takes the colour of a shape that covers its centre.
class IconPainter {
public:
    IconPainter()
    {
        icon_.width = icon_.height = kSystemIconSize;
        icon_.pixels.assign(size_t(kSystemIconSize) * kSystemIconSize, 0);
    }

    void Shape(uint32_t argb, const std::function<bool(double, double)>& covers)
    {
        for (int y = 0; y < icon_.height; ++y)
            for (int x = 0; x < icon_.width; ++x)
                if (covers(x + 0.5, y + 0.5)) icon_.pixels[size_t(y) * icon_.width + x] = argb;
    }

    void Disc(uint32_t argb, double cx, double cy, double r)
    {
        Shape(argb, [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
    }

    // A stroke of the given half width along the segment from a to b.
    void Stroke(uint32_t argb, double ax, double ay, double bx, double by, double half)
    {
        Shape(argb, [=](double x, double y) {
            double dx = bx - ax, dy = by - ay;
            double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half;
        });
    }

    void Triangle(uint32_t argb, double ax, double ay, double bx, double by, double cx, double cy)
    {
        auto side = [](double px, double py, double qx, double qy, double x, double y) {
            return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        Shape(argb, [=](double x, double y) {
            double d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
            return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
        });
    }

    void Box(uint32_t argb, double left, double top, double right, double bottom)
    {
        Shape(argb, [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; });
    }

    IconObject Take() { return std::move(icon_); }

private:
    IconObject icon_;
};

// A round face with a black rim: the hand's, the question's and the information's.
void RimmedDisc(IconPainter& p, uint32_t face)
{
    p.Disc(kBlack, 16, 16, 15);
    p.Disc(face, 16, 16, 13.8);
}

IconObject SystemIcon(int id)
{
    IconPainter p;
    switch (id) {
    case 32513:   // IDI_HAND: the stop sign
        RimmedDisc(p, kRed);
        p.Stroke(kWhite, 10.5, 10.5, 21.5, 21.5, 2.2);
        p.Stroke(kWhite, 21.5, 10.5, 10.5, 21.5, 2.2);
        break;
    case 32514: {   // IDI_QUESTION
        RimmedDisc(p, kWhite);
        // The hook of the question mark as short strokes along an arc, then its stem and dot.
        const double cx = 16, cy = 12.5, r = 4.5;
        double px = cx + r * std::cos(3.0), py = cy - r * std::sin(3.0);
        for (double a = 2.8; a >= -0.9; a -= 0.2) {
            double qx = cx + r * std::cos(a), qy = cy - r * std::sin(a);
            p.Stroke(kBlue, px, py, qx, qy, 1.9);
            px = qx, py = qy;
        }
        p.Stroke(kBlue, px, py, 16, 18.5, 1.9);
        p.Disc(kBlue, 16, 23.5, 2);
        break;
    }
    case 32515:   // IDI_EXCLAMATION
        p.Triangle(kBlack, 16, 0.5, 0.5, 30.5, 31.5, 30.5);
        p.Triangle(kYellow, 16, 3.6, 3, 29, 29, 29);
        p.Stroke(kBlack, 16, 11, 16, 19.5, 1.8);
        p.Disc(kBlack, 16, 24.5, 1.9);
        break;
    case 32516:   // IDI_ASTERISK: information
        RimmedDisc(p, kWhite);
        p.Disc(kBlue, 16, 8.5, 2.2);
        p.Stroke(kBlue, 16, 13.5, 16, 23.5, 2);
        p.Box(kBlue, 12.5, 23, 19.5, 25);
        break;
    case 32512:   // IDI_APPLICATION: a window with its caption
        p.Box(kBlack, 2, 4, 30, 28);
        p.Box(kWhite, 3, 5, 29, 27);
        p.Box(kNavy, 3, 5, 29, 10);
        break;
    default: return {};
    }
    return p.Take();
}

// Loaded icons are shared: the same name gives the same handle for the whole run.
std::map<std::pair<HINSTANCE, const void*>, HICON>& LoadedIcons()
{
    static platform::ModuleState<std::map<std::pair<HINSTANCE, const void*>, HICON>> icons(platform::StateLayer::Gdi);
    return *icons;
}

HICON Share(HINSTANCE instance, const void* key, IconObject&& icon)
{
    HICON handle = AddObject(std::move(icon), true);
    if (handle) LoadedIcons()[{instance, key}] = handle;
    return handle;
}

}  // namespace

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (!hInstance) {
        if (!IS_INTRESOURCE(lpIconName)) return 0;
        const void* key = lpIconName;
        if (auto it = LoadedIcons().find({0, key}); it != LoadedIcons().end()) return it->second;
        IconObject icon = SystemIcon(static_cast<int>(reinterpret_cast<uintptr_t>(lpIconName)));
        if (icon.pixels.empty()) return 0;
        return Share(0, key, std::move(icon));
    }
    const resources::IconResource* resource = platform::FindIconResource(hInstance, lpIconName);
    if (!resource || resource->width <= 0 || resource->height <= 0 || !resource->pixels) return 0;
    if (auto it = LoadedIcons().find({hInstance, resource}); it != LoadedIcons().end()) return it->second;
    IconObject icon;
    icon.width = resource->width;
    icon.height = resource->height;
    icon.pixels.assign(resource->pixels, resource->pixels + size_t(icon.width) * icon.height);
    return Share(hInstance, resource, std::move(icon));
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    const IconObject* icon = Find<IconObject>(hIcon);
    CanvasScope scope(hDC);
    if (!scope || !icon) return FALSE;
    Canvas& canvas = scope.Target();
    int left = canvas.X(x), top = canvas.Y(y);
    PixelRect area = Intersect({left, top, left + icon->width, top + icon->height}, canvas.clip);
    for (int py = area.top; py < area.bottom; ++py) {
        const uint32_t* src = icon->pixels.data() + size_t(py - top) * icon->width - left;
        uint32_t* row = canvas.surface->Row(py);
        for (int px = area.left; px < area.right; ++px) {
            // Icons have a mask, not degrees of transparency: a pixel is shown or not.
            if ((src[px] >> 24) < 0x80) continue;
            uint32_t pixel = src[px] & 0xFFFFFF;
            row[px] = canvas.mono ? MonoPixel(pixel) : pixel;
        }
    }
    canvas.Touch(area);
    return TRUE;
}

BOOL DestroyIcon(HICON hIcon)
{
    // Every icon here is a loaded, shared one, which stays for the run.
    return Find<IconObject>(hIcon) ? TRUE : FALSE;
}

bool platform::GetIconSize(HICON icon, int& width, int& height)
{
    const IconObject* object = Find<IconObject>(icon);
    if (!object) return false;
    width = object->width;
    height = object->height;
    return true;
}
