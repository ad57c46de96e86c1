// The headless presentation: top-level windows are copies of what was presented to them,
// composited in the z-order the window system gives over the desktop; the clock moves
// only when a test (or a wait with nothing to do) moves it. Like any presentation it
// calls nothing of the window system: what acts while the program waits is a hook that
// the tests' driver installs.
#include "platform/present/headless/headless.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/include/module_state.h"

namespace headless {

namespace {

using platform::RawEvent;
using platform::RawEventKind;
using platform::ScreenRect;
using platform::Surface;

// Packed as 0x00RRGGBB: red 0, green 0x80 and blue 0x80. ScreenPixel() returns this value wherever
// no visible window lies.
constexpr uint32_t kDesktop = 0x008080;

// The size of pixels follows the last surface presented, while rect follows the last create or
// move. The two can disagree between a resize and the next Present, so Composite() clips to both.
struct TopLevel {
    uint16_t id = 0;
    ScreenRect rect;
    bool visible = false;
    Surface pixels;
};

class HeadlessPresentation : public platform::Presentation {
public:
    HeadlessPresentation(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }
    uint32_t NowMs() override { return now_; }

    bool WaitEvent(RawEvent& event, uint32_t timeoutMs) override
    {
        if (Take(event)) return true;
        if (timeoutMs == 0) return false;
        if (waitHook_ && waitHook_()) return Take(event);
        if (timeoutMs != UINT32_MAX) {
            now_ += timeoutMs;
            return false;
        }
        throw std::runtime_error(
            "headless: the program waits for input that will never come (no timer is set and the wait hook "
            "has nothing to give)");
    }

    void CreateTopLevel(uint16_t window, const ScreenRect& rect, const platform::TopLevelStyle& style) override
    {
        TopLevel top;
        top.id = window;
        top.rect = rect;
        // An inverted rect gives a size of 0 rather than a negative one.
        top.pixels = Surface(std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
        // A new window starts on top of the others and stays there until SetZOrder says otherwise.
        order_.insert(order_.begin(), std::move(top));
        stale_ = true;
    }

    void DestroyTopLevel(uint16_t window) override
    {
        std::erase_if(order_, [window](const TopLevel& t) { return t.id == window; });
        stale_ = true;
    }

    void MoveTopLevel(uint16_t window, const ScreenRect& rect) override
    {
        // The old pixels stay as they are, even when the size changes; the next Present with a
        // surface of another size replaces them.
        if (TopLevel* top = Find(window)) top->rect = rect;
        stale_ = true;
    }

    void ShowTopLevel(uint16_t window, bool visible) override
    {
        if (TopLevel* top = Find(window)) top->visible = visible;
        stale_ = true;
    }

    // The window system's order, as it tells it; windows it did not name go below.
    void SetZOrder(std::span<const uint16_t> topmostFirst) override
    {
        // The rank is the position in the given list; a window not in it gets the list's length,
        // which is larger than the rank of any named one.
        auto rank = [&](const TopLevel& t) {
            return std::find(topmostFirst.begin(), topmostFirst.end(), t.id) - topmostFirst.begin();
        };
        // Stable, so unnamed windows, which share one rank, keep their order among themselves.
        // With order_ 5, 7, 9 and a list of 9, 5 the ranks are 1, 2, 0 and the result is 9, 5, 7.
        std::stable_sort(order_.begin(), order_.end(),
                         [&](const TopLevel& a, const TopLevel& b) { return rank(a) < rank(b); });
        stale_ = true;
    }

    void Present(uint16_t window, const Surface& surface, std::span<const ScreenRect> changed) override
    {
        TopLevel* top = Find(window);
        if (!top) return;
        stale_ = true;
        // A surface of another size is taken whole, whatever changed says: the old copy has no
        // room for its rows, and parts outside changed would otherwise be missing.
        if (top->pixels.width != surface.width || top->pixels.height != surface.height) {
            top->pixels = surface;
            return;
        }
        for (const ScreenRect& c : changed) {
            // Right and bottom are exclusive. A change from -5 to 20 on a surface 16 wide copies
            // columns 0 to 15.
            const int left = std::max(0, c.left), right = std::min(surface.width, c.right);
            for (int y = std::max(0, c.top); y < std::min(surface.height, c.bottom); ++y)
                if (right > left) std::copy(surface.Row(y) + left, surface.Row(y) + right, top->pixels.Row(y) + left);
        }
    }

    void GetPointer(int& x, int& y) override
    {
        x = pointerX_;
        y = pointerY_;
    }

    void SetPointer(int x, int y) override
    {
        // A pointer that does not move makes no event.
        if (x == pointerX_ && y == pointerY_) return;
        pointerX_ = x;
        pointerY_ = y;
        // As on a display, moving the pointer from the program is a pointer move too; the
        // pointer is already there when the program takes it.
        RawEvent move;
        move.kind = RawEventKind::PointerMove;
        move.x = x;
        move.y = y;
        // The flag keeps Take() from setting the pointer again. After SetPointer to 10,10 and then
        // 20,20, taking the first move would otherwise put the pointer back at 10,10.
        input_.push_back({move, true});
    }

    void Beep() override { ++beeps_; }
    void SetPointerShape(PointerShape shape) override { shape_ = shape; }

    void Queue(const RawEvent& e) { input_.push_back({e, false}); }
    void SetWaitHook(std::function<bool()> hook) { waitHook_ = std::move(hook); }
    void AdvanceClock(uint32_t ms) { now_ += ms; }
    int Beeps() const { return beeps_; }
    PointerShape Shape() const { return shape_; }

    // Made again only after something changed: tests read it pixel by pixel.
    const Surface& Composite()
    {
        if (!stale_) return screen_;
        stale_ = false;
        screen_ = Surface(width_, height_);
        std::ranges::fill(screen_.Pixels(), kDesktop);
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            if (!it->visible) continue;
            const Surface& p = it->pixels;
            const int left = std::max(0, it->rect.left), right = std::min({width_, it->rect.right, it->rect.left + p.width});
            for (int y = std::max(0, it->rect.top); y < std::min({height_, it->rect.bottom, it->rect.top + p.height}); ++y)
                if (right > left)
                    std::copy(p.Row(y - it->rect.top) + (left - it->rect.left),
                              p.Row(y - it->rect.top) + (right - it->rect.left), screen_.Row(y) + left);
        }
        return screen_;
    }

private:
    // Removes the oldest event and, for the user's pointer events, moves the pointer at that
    // moment rather than when the event was queued.
    bool Take(RawEvent& event)
    {
        if (input_.empty()) return false;
        event = input_.front().event;
        const bool fromProgram = input_.front().fromProgram;
        input_.pop_front();
        // The user's pointer is where their event says as the program takes it.
        if (!fromProgram && (event.kind == RawEventKind::PointerMove || event.kind == RawEventKind::ButtonDown ||
                             event.kind == RawEventKind::ButtonUp)) {
            // The pointer is clamped but the event is not: x 700 on a screen 640 wide leaves the
            // pointer at 639 while the program still receives 700.
            pointerX_ = std::clamp(event.x, 0, width_ - 1);
            pointerY_ = std::clamp(event.y, 0, height_ - 1);
        }
        return true;
    }

    // The result points into order_, so it must not be kept across a create, a destroy or a
    // reorder. It is null for an unknown id.
    TopLevel* Find(uint16_t window)
    {
        auto it = std::find_if(order_.begin(), order_.end(), [window](const TopLevel& t) { return t.id == window; });
        return it == order_.end() ? nullptr : &*it;
    }

    int width_, height_;
    uint32_t now_ = 0;
    struct Pending {
        RawEvent event;
        bool fromProgram = false;
    };
    std::deque<Pending> input_;
    std::vector<TopLevel> order_;   // topmost first
    std::function<bool()> waitHook_;
    int pointerX_ = 0, pointerY_ = 0;
    int beeps_ = 0;
    PointerShape shape_ = PointerShape::Arrow;
    Surface screen_;
    bool stale_ = true;
};

// The installed one; a reset of the layer forgets it with the presentation itself.
platform::ModuleState<HeadlessPresentation*> Current(platform::StateLayer::Presentation);

HeadlessPresentation& Headless()
{
    if (!*Current) throw std::logic_error("headless: Install() was not called");
    return **Current;
}

RawEvent KeyEvent(RawEventKind kind, uint16_t vk, bool shift, bool control, bool alt, bool repeat)
{
    RawEvent e;
    e.kind = kind;
    e.virtualKey = vk;
    e.shift = shift;
    e.control = control;
    e.alt = alt;
    e.repeat = repeat;
    return e;
}

RawEvent PointerEvent(RawEventKind kind, int x, int y, int button)
{
    RawEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}

// The key of a US keyboard that types a character, and whether it needs Shift.
uint16_t KeyFor(unsigned char c, bool& shift)
{
    shift = false;
    // Virtual keys for letters have the codes of the capitals, so 'q' gives 0x51, the code of 'Q'.
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        return c;
    }
    if (c >= '0' && c <= '9') return c;
    // The index is the digit on the same key: '%' stands at 5, so it becomes the key '5' with
    // Shift.
    static const char shiftedDigits[] = ")!@#$%^&*(";
    for (int d = 0; d < 10; ++d)
        if (c == static_cast<unsigned char>(shiftedDigits[d])) {
            shift = true;
            return static_cast<uint16_t>('0' + d);
        }
    struct Key {
        uint16_t vk;
        char plain, shifted;
    };
    static const Key keys[] = {
        {VK_SPACE, ' ', 0},       {VK_RETURN, '\r', 0},     {VK_TAB, '\t', 0},       {VK_OEM_1, ';', ':'},
        {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
        {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
        {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
    };
    for (const Key& k : keys) {
        if (c == static_cast<unsigned char>(k.plain)) return k.vk;
        // A shifted value of 0 means the key has no second character. Without this test a zero
        // byte would match the space bar's entry.
        if (k.shifted && c == static_cast<unsigned char>(k.shifted)) {
            shift = true;
            return k.vk;
        }
    }
    return 0;   // a character this keyboard has no key for: only its text is sent
}

}  // namespace

void Install(int screenWidth, int screenHeight)
{
    auto presentation = std::make_unique<HeadlessPresentation>(screenWidth, screenHeight);
    *Current = presentation.get();
    platform::InstallPresentation(std::move(presentation));
}

void SetWaitHook(std::function<bool()> hook)
{
    Headless().SetWaitHook(std::move(hook));
}

uint32_t Now()
{
    return Headless().NowMs();
}

void Advance(uint32_t milliseconds)
{
    Headless().AdvanceClock(milliseconds);
}

void KeyDown(uint16_t virtualKey, bool shift, bool control, bool alt, bool repeat)
{
    Headless().Queue(KeyEvent(RawEventKind::KeyDown, virtualKey, shift, control, alt, repeat));
}

void KeyUp(uint16_t virtualKey, bool shift, bool control, bool alt)
{
    Headless().Queue(KeyEvent(RawEventKind::KeyUp, virtualKey, shift, control, alt, false));
}

void PressKey(uint16_t virtualKey, bool shift, bool control, bool alt)
{
    KeyDown(virtualKey, shift, control, alt);
    KeyUp(virtualKey, shift, control, alt);
}

// Each character gives key-down, text, key-up in that order. Shift travels as a flag, without key
// events of its own: "A" is key 0x41 with shift set, then the text 'A'. A character with no key,
// such as byte 0xE9 or a '\n', sends its text alone.
void TypeText(const std::string& windows1252Text)
{
    for (char ch : windows1252Text) {
        // char may be signed; bytes from 0x80 up must not turn negative before they are compared.
        const auto c = static_cast<unsigned char>(ch);
        bool shift = false;
        const uint16_t vk = KeyFor(c, shift);
        if (vk) KeyDown(vk, shift);
        RawEvent text;
        text.kind = RawEventKind::Text;
        text.character = c;
        text.shift = shift;
        Headless().Queue(text);
        if (vk) KeyUp(vk, shift);
    }
}

void MovePointer(int x, int y)
{
    Headless().Queue(PointerEvent(RawEventKind::PointerMove, x, y, 0));
}

void ButtonDown(int button, int x, int y)
{
    Headless().Queue(PointerEvent(RawEventKind::ButtonDown, x, y, button));
}

void ButtonUp(int button, int x, int y)
{
    Headless().Queue(PointerEvent(RawEventKind::ButtonUp, x, y, button));
}

// No pointer move is queued first; the pointer jumps to x, y when the program takes the
// button-down.
void Click(int x, int y, int button)
{
    ButtonDown(button, x, y);
    ButtonUp(button, x, y);
}

void Inject(const platform::RawEvent& event)
{
    Headless().Queue(event);
}

// The reference is to the presentation's own surface, which a later call repaints if something
// changed; copy it to compare two moments.
const platform::Surface& Screen()
{
    return Headless().Composite();
}

uint32_t ScreenPixel(int x, int y)
{
    const platform::Surface& s = Screen();
    // Outside the screen the answer is 0, the same value as a black pixel.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.Row(y)[x];
}

bool SaveScreenPng(const std::string& path)
{
    return SaveSurfacePng(Screen(), path);
}

int BeepCount()
{
    return Headless().Beeps();
}

void PointerPosition(int& x, int& y)
{
    Headless().GetPointer(x, y);
}

platform::Presentation::PointerShape PointerShape()
{
    return Headless().Shape();
}

}  // namespace headless
