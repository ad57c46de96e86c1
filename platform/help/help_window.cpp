/*
 * Keeps one view per open help window in a map keyed by window handle, and lays out, scrolls and
 * paints the topic it shows. ShowHelpTopic finds or makes the window, moves the parsed file into
 * its view and picks a topic; LayOut then measures every piece of text and decides on the scroll
 * bar, and Paint draws from those stored positions. The window procedure turns sizes, keys,
 * buttons and scroll messages into calls on the same view. The topic and the laid-out pieces point
 * into the view's own file, so they must be dropped before that file is replaced. A view lives
 * until its window's WM_NCDESTROY.
 */
#include "platform/help/help_window.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/include/module_state.h"

namespace platform::help {

namespace {

enum : int { kContentsId = 1, kCloseId = 2, kScrollBarId = 3 };

constexpr int kMargin = 8;
constexpr int kButtonWidth = 72, kButtonHeight = 22, kButtonGap = 6;
// The strip above the text that holds the buttons: 22 + 2 * 6 = 34 pixels.
constexpr int kBarHeight = kButtonHeight + 2 * kButtonGap;
constexpr char kBullet[] = "\x95";
// Shared by MeasureHeight and Paint: with different flags the lines could break elsewhere and the
// stored heights would no longer fit. DT_NOPREFIX lets an '&' in the help text show as itself.
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

// One piece of the topic, laid out for the current width; y is from the top of the text.
struct Placed {
    int y = 0, height = 0;
    int indent = 0;
    bool bold = false, title = false, bullet = false;
    // Not owned: it points at a title or block text inside the view's file.
    const std::string* text = nullptr;
};

// Owns its three fonts, which is why it can't be copied: two sets would delete the same handles.
class FontSet {
public:
    FontSet()
    {
        // A negative height asks for that character height, without the internal leading a
        // positive cell height would include.
        body_ = Make(-13, FW_NORMAL);
        bold_ = Make(-13, FW_BOLD);
        title_ = Make(-17, FW_BOLD);
    }
    ~FontSet()
    {
        for (HFONT f : {body_, bold_, title_})
            if (f) DeleteObject(f);
    }
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    HFONT For(const Placed& p) const { return p.title ? title_ : p.bold ? bold_ : body_; }
    HFONT Body() const { return body_; }

private:
    static HFONT Make(int height, int weight)
    {
        LOGFONT lf{};
        lf.lfHeight = static_cast<int16_t>(height);
        lf.lfWeight = static_cast<int16_t>(weight);
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        lstrcpy(lf.lfFaceName, "Arial");
        return CreateFontIndirect(&lf);
    }

    HFONT body_ = 0, bold_ = 0, title_ = 0;
};

struct HelpView {
    HelpFileName name;
    HelpFile file;
    // Points into file.topics; null from creation until ShowTopic, and WM_SIZE does no layout
    // while it is null.
    const HelpTopic* topic = nullptr;
    FontSet fonts;
    std::vector<Placed> placed;
    // Includes the margin above the first piece and the one below the last.
    int contentHeight = 0;
    // Replaced by the body font's height at each layout. It is a divisor in the scrolling sums, so
    // it must never be 0.
    int lineHeight = 16;
    int scrollLines = 0;   // whole lines of text scrolled off the top
    HWND contents = 0, close = 0, scrollBar = 0;
};

// Never destroyed: windows still open when the program ends go with the process, after
// the GDI that their fonts would be given back to. A reset of the layer empties it first.
auto& ViewState = *new ModuleState<std::map<HWND, std::unique_ptr<HelpView>>>(StateLayer::Help);
auto& Views = *ViewState;

// Null for a window without an entry, which includes a help window still inside CreateWindow,
// since its view is added only afterwards.
HelpView* ViewOf(HWND hwnd)
{
    auto it = Views.find(hwnd);
    return it == Views.end() ? nullptr : it->second.get();
}

// The part of the client area below the button strip and left of the scroll bar. The bar's
// visibility moves only the right edge, so sums that use just the height hold whether or not it is
// shown.
RECT TextArea(HWND hwnd, const HelpView& view)
{
    RECT client;
    GetClientRect(hwnd, &client);
    RECT area = client;
    // In a window shorter than the strip the area becomes empty instead of turning upside down.
    area.top = static_cast<int16_t>(std::min<int>(kBarHeight, client.bottom));
    if (IsWindowVisible(view.scrollBar))
        area.right = static_cast<int16_t>(std::max(0, client.right - GetSystemMetrics(SM_CXVSCROLL)));
    return area;
}

int VisibleLines(HWND hwnd, const HelpView& view)
{
    const RECT area = TextArea(hwnd, view);
    return std::max(1, (area.bottom - area.top) / view.lineHeight);
}

int MaxScrollLines(HWND hwnd, const HelpView& view)
{
    const RECT area = TextArea(hwnd, view);
    const int hidden = view.contentHeight - (area.bottom - area.top);
    // Rounds up so that the last partial line can be reached: with 200 pixels hidden and lines of
    // 16, (200 + 15) / 16 = 13 lines, which scrolls 208 pixels.
    return hidden <= 0 ? 0 : (hidden + view.lineHeight - 1) / view.lineHeight;
}

// Heights come from DrawText itself, so what is measured is what is painted.
int MeasureHeight(HDC dc, HFONT font, const std::string& text, int width)
{
    HGDIOBJ old = SelectObject(dc, font);
    // Rectangle coordinates are 16 bits wide, so the width is held to 1..32767. The top is 0,
    // which makes the bottom that DT_CALCRECT fills in the height itself.
    RECT r{0, 0, static_cast<int16_t>(std::clamp(width, 1, 0x7FFF)), 0};
    DrawText(dc, text.c_str(), -1, &r, kTextFormat | DT_CALCRECT);
    if (old) SelectObject(dc, old);
    return std::max(0, static_cast<int>(r.bottom));
}

// Fills placed from top to bottom for a given full width, margins included. Needs view.topic to be
// set, and starts afresh each time, so LayOut can call it twice.
void LayOutFor(HDC dc, HelpView& view, int width)
{
    view.placed.clear();
    TEXTMETRIC tm{};
    HGDIOBJ old = SelectObject(dc, view.fonts.Body());
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    view.lineHeight = std::max(1, tm.tmHeight + tm.tmExternalLeading);
    const int gap = view.lineHeight / 2;
    const int textWidth = width - 2 * kMargin;
    const int listIndent = std::max(8, tm.tmAveCharWidth * 2);
    int y = kMargin;
    auto place = [&](Placed p, int spaceAfter) {
        p.y = y;
        // The width measured here must equal the one Paint gives DrawText: the area less both
        // margins and the indent.
        p.height = MeasureHeight(dc, view.fonts.For(p), *p.text, textWidth - p.indent);
        view.placed.push_back(p);
        y += p.height + spaceAfter;
    };
    // With a line height of 16 the gap is 8: 16 pixels follow the title, 4 a heading or list item
    // and 8 a paragraph.
    place({.title = true, .text = &view.topic->title}, gap * 2);
    for (const HelpBlock& block : view.topic->blocks) {
        switch (block.kind) {
        case HelpBlock::Kind::Heading: place({.bold = true, .text = &block.text}, gap / 2); break;
        case HelpBlock::Kind::ListItem: place({.indent = listIndent, .bullet = true, .text = &block.text}, gap / 2); break;
        case HelpBlock::Kind::Paragraph: place({.text = &block.text}, gap); break;
        }
    }
    view.contentHeight = y + kMargin;
}

void SyncScrollBar(HWND hwnd, HelpView& view)
{
    const int maxLines = MaxScrollLines(hwnd, view);
    // A taller window or a shorter text lowers the maximum, so the old position may lie past the
    // end.
    view.scrollLines = std::clamp(view.scrollLines, 0, maxLines);
    // The range is kept at least one step long even when nothing is hidden. It isn't redrawn here
    // because SetScrollPos redraws the bar next.
    SetScrollRange(view.scrollBar, SB_CTL, 0, std::max(maxLines, 1), FALSE);
    SetScrollPos(view.scrollBar, SB_CTL, view.scrollLines, TRUE);
}

// Lays the topic out at the window's width, with the scroll bar only when the text is
// longer than the window.
void LayOut(HWND hwnd, HelpView& view)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int areaHeight = std::max(0, client.bottom - kBarHeight);
    MoveWindow(view.scrollBar, std::max(0, client.right - barWidth), kBarHeight, barWidth, areaHeight, FALSE);
    HDC dc = GetDC(hwnd);
    LayOutFor(dc, view, client.right);
    const bool needsBar = view.contentHeight > areaHeight;
    // The bar takes width from the text, so the lines must be broken again for the narrower area,
    // the same one TextArea gives once the bar is visible.
    if (needsBar) LayOutFor(dc, view, client.right - barWidth);
    ReleaseDC(hwnd, dc);
    ShowWindow(view.scrollBar, needsBar ? SW_SHOWNA : SW_HIDE);
    SyncScrollBar(hwnd, view);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ScrollTo(HWND hwnd, HelpView& view, int lines)
{
    // Clamping here lets callers ask for positions before the start or past the end, as a page
    // step near either end does.
    lines = std::clamp(lines, 0, MaxScrollLines(hwnd, view));
    if (lines == view.scrollLines) return;
    view.scrollLines = lines;
    SetScrollPos(view.scrollBar, SB_CTL, lines, TRUE);
    RECT area = TextArea(hwnd, view);
    InvalidateRect(hwnd, &area, TRUE);
}

// The topic must belong to view.file, because its address is kept.
void ShowTopic(HWND hwnd, HelpView& view, const HelpTopic& topic)
{
    view.topic = &topic;
    view.scrollLines = 0;
    LayOut(hwnd, view);
}

void Paint(HWND hwnd, HelpView& view)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT rule{0, static_cast<int16_t>(kBarHeight - 1), client.right, static_cast<int16_t>(kBarHeight)};
    FillRect(dc, &rule, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));

    const RECT area = TextArea(hwnd, view);
    // RestoreDC undoes the clip, colours and font together, so no font of the view stays selected
    // after painting.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // Scrolled 3 lines of 16 with the area starting at 34, this is 34 - 48 = -14: a piece at 40 is
    // drawn at 26, and the clip keeps its upper part off the buttons.
    const int top = area.top - view.scrollLines * view.lineHeight;
    for (const Placed& p : view.placed) {
        const int y = top + p.y;
        if (y + p.height <= area.top || y >= area.bottom) continue;
        // RestoreDC below gives back the font the DC had.
        SelectObject(dc, view.fonts.For(p));
        // Pieces taller than a coordinate can hold are drawn from the top of the window.
        const int clippedY = std::max(y, -0x4000);
        RECT r{static_cast<int16_t>(kMargin + p.indent), static_cast<int16_t>(clippedY),
               static_cast<int16_t>(area.right - kMargin), static_cast<int16_t>(std::min(y + p.height, 0x7FFF))};
        // The bullet stands at the plain margin, level with the first line of the indented text.
        if (p.bullet) TextOut(dc, kMargin, clippedY, kBullet, 1);
        DrawText(dc, p.text->c_str(), -1, &r, kTextFormat);
    }
    RestoreDC(dc, saved);
    EndPaint(hwnd, &ps);
}

void Scroll(HWND hwnd, HelpView& view, WORD code, int thumb)
{
    // A page is one line less than what fits, so one line of the old view stays in sight.
    const int page = std::max(1, VisibleLines(hwnd, view) - 1);
    switch (code) {
    case SB_LINEUP: ScrollTo(hwnd, view, view.scrollLines - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, view, view.scrollLines + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, view, view.scrollLines - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, view, view.scrollLines + page); break;
    case SB_THUMBTRACK:
    // The thumb needs no conversion, as SyncScrollBar sets the range in lines.
    case SB_THUMBPOSITION: ScrollTo(hwnd, view, thumb); break;
    case SB_TOP: ScrollTo(hwnd, view, 0); break;
    case SB_BOTTOM: ScrollTo(hwnd, view, MaxScrollLines(hwnd, view)); break;
    default: break;
    }
}

// Returns false for keys it doesn't use, which then go on to DefWindowProc.
bool Key(HWND hwnd, HelpView& view, WPARAM key)
{
    switch (key) {
    case VK_UP: Scroll(hwnd, view, SB_LINEUP, 0); return true;
    case VK_DOWN: Scroll(hwnd, view, SB_LINEDOWN, 0); return true;
    case VK_PRIOR: Scroll(hwnd, view, SB_PAGEUP, 0); return true;
    case VK_NEXT: Scroll(hwnd, view, SB_PAGEDOWN, 0); return true;
    case VK_HOME: Scroll(hwnd, view, SB_TOP, 0); return true;
    case VK_END: Scroll(hwnd, view, SB_BOTTOM, 0); return true;
    // Posted, not destroyed on the spot: destroying the window would erase the view while this
    // call still holds a reference to it.
    case VK_ESCAPE: PostMessage(hwnd, WM_CLOSE, 0, 0); return true;
    default: return false;
    }
}

void Command(HWND hwnd, HelpView& view, WORD id)
{
    // The buttons hand the keyboard back, so that the keys keep scrolling the text.
    SetFocus(hwnd);
    // Relies on a HelpFile never having an empty topic list.
    if (id == kContentsId) ShowTopic(hwnd, view, view.file.topics.front());
    else if (id == kCloseId) PostMessage(hwnd, WM_CLOSE, 0, 0);
}

HWND MakeButton(HWND parent, int id, const char* text, int x)
{
    // For a child window the menu argument is its control id, which comes back in WM_COMMAND.
    HWND button = CreateWindow("BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, kButtonGap, kButtonWidth,
                               kButtonHeight, parent, static_cast<HMENU>(id), 0, nullptr);
    SendMessage(button, WM_SETFONT, GetStockObject(DEFAULT_GUI_FONT), FALSE);
    return button;
}

bool Create(HWND hwnd, HelpView& view)
{
    view.contents = MakeButton(hwnd, kContentsId, "Contents", kMargin);
    view.close = MakeButton(hwnd, kCloseId, "Close", kMargin + kButtonWidth + kButtonGap);
    // Made hidden and without size; LayOut places it and shows it when needed.
    view.scrollBar = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd,
                                  static_cast<HMENU>(kScrollBarId), 0, nullptr);
    return view.contents && view.close && view.scrollBar;
}

LRESULT HelpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HelpView* view = ViewOf(hwnd);
    if (view) {
        switch (msg) {
        case WM_PAINT: Paint(hwnd, *view); return 0;
        case WM_SIZE: if (view->topic) LayOut(hwnd, *view); return 0;
        case WM_VSCROLL: Scroll(hwnd, *view, wParam, static_cast<int16_t>(LOWORD(lParam))); return 0;
        case WM_KEYDOWN: if (Key(hwnd, *view, wParam)) return 0; break;
        case WM_COMMAND: Command(hwnd, *view, wParam); return 0;
        // A press that left a button without a click leaves it the focus; a click on the text takes it back.
        case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
        // Frees the view and its fonts, so nothing after this may touch view; the message still
        // goes to DefWindowProc.
        case WM_NCDESTROY: Views.erase(hwnd); break;
        default: break;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool RegisterHelpClass()
{
    // Stays false when registration fails, so the next call tries again.
    static ModuleState<bool> registered(StateLayer::Help);
    if (*registered) return true;
    WNDCLASS wc{};
    wc.lpfnWndProc = HelpWndProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kHelpWindowClass;
    *registered = RegisterClass(&wc) != 0;
    return *registered;
}

// At the right of the screen, where it covers least of a dialog in the middle.
RECT InitialPlace()
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int width = std::min(screenW, std::max(320, screenW * 2 / 5));
    const int height = std::min(screenH, std::max(240, screenH * 3 / 5));
    const int x = std::max(0, screenW - width - 16), y = std::min(16, screenH - height);
    // Right and bottom carry the width and height, as CreateWindow takes them. A 640 by 480 screen
    // gives 320 by 288 at (304, 16).
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
            static_cast<int16_t>(height)};
}

HWND HelpWindowFor(const std::string& path)
{
    for (const auto& [hwnd, view] : Views)
        if (view->name.path == path) return hwnd;
    return 0;
}

}  // namespace

HWND ShowHelpTopic(const HelpFileName& name, HelpFile file, std::optional<uint32_t> context)
{
    HWND hwnd = HelpWindowFor(name.path);
    if (!hwnd) {
        if (!RegisterHelpClass()) return 0;
        const RECT place = InitialPlace();
        // The caption is given at once: a desktop window takes its title from its creation.
        hwnd = CreateWindow(kHelpWindowClass, file.title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                            place.left, place.top, place.right, place.bottom, 0, 0, 0, nullptr);
        if (!hwnd) return 0;
        auto view = std::make_unique<HelpView>();
        // Set only when the window is made: later calls for the same path keep the first requested
        // name, which CloseHelpWindow compares.
        view->name = name;
        // Stays valid after the move below, since only the pointer changes hands and not the view.
        HelpView& made = *view;
        Views[hwnd] = std::move(view);
        if (!Create(hwnd, made)) {
            // Its WM_NCDESTROY also removes the entry just added to Views.
            DestroyWindow(hwnd);
            return 0;
        }
    }
    HelpView& view = *ViewOf(hwnd);
    // Both point into the old file, so they go before it is overwritten; a message handled in
    // between finds no topic to lay out.
    view.topic = nullptr;
    view.placed.clear();
    view.file = std::move(file);
    SetWindowText(hwnd, view.file.title.c_str());
    ShowTopic(hwnd, view, context ? view.file.TopicFor(*context) : view.file.topics.front());
    ShowWindow(hwnd, SW_SHOWNORMAL);
    BringWindowToTop(hwnd);
    SetActiveWindow(hwnd);
    UpdateWindow(hwnd);
    return hwnd;
}

void CloseHelpWindow(const std::string& path, const std::string& requested)
{
    HWND hwnd = HelpWindowFor(path);
    // Runs only when no path matched, and ignores case, unlike the path comparison. The window is
    // destroyed after the loop because that erases its entry from the map being walked.
    for (auto it = Views.begin(); !hwnd && it != Views.end(); ++it)
        if (lstrcmpi(it->second->name.requested.c_str(), requested.c_str()) == 0) hwnd = it->first;
    if (hwnd) DestroyWindow(hwnd);
}

// The pointer holds only until the window is given another file or is destroyed.
const HelpTopic* ShownHelpTopic(HWND hwnd)
{
    const HelpView* view = ViewOf(hwnd);
    return view ? view->topic : nullptr;
}

}  // namespace platform::help
