// Text: TextOut, GetTextExtent and DrawText's layout (line breaks, word wrap, tabs,
// mnemonic prefixes, alignment), drawn with the DC's font, colours and mode.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/font.h"
#include "platform/gdi/raster.h"

using namespace platform::gdi;

namespace {

struct TextChar {
    uint8_t byte;
    bool mnemonic;   // underlined: it followed a single '&'
};

struct Line {
    size_t begin = 0, end = 0;
    int width = 0;
};

// Lays out and draws runs of characters in one font: tabs go to the next multiple of
// eight average character widths from the run's start, when asked for.
class TextRun {
public:
    TextRun(FontInstance& font, bool expandTabs)
        : font_(font), tabWidth_(expandTabs ? 8 * std::max<int>(1, font.Metrics().tmAveCharWidth) : 0)
    {
    }

    int Advance(uint8_t byte, int x) const
    {
        if (byte == '\t' && tabWidth_) return (x / tabWidth_ + 1) * tabWidth_ - x;
        return font_.Advance(byte);
    }

    // A simulated italic's lean past the last advance counts once in every text's width.
    int Overhang() const { return font_.Metrics().tmOverhang; }

    int Width(const TextChar* chars, size_t n) const
    {
        int x = 0;
        for (size_t i = 0; i < n; ++i) x += Advance(chars[i].byte, x);
        return n ? x + Overhang() : 0;
    }

    // Draws at (x, y), the top-left of the cell in surface coordinates, within limit.
    void Draw(Canvas& canvas, const DcState& state, int x, int y, const TextChar* chars, size_t n, int lineHeight,
              const PixelRect& limit) const
    {
        const TEXTMETRIC& tm = font_.Metrics();
        int width = Width(chars, n);
        if (state.bkMode == OPAQUE)
            FillArea(canvas, Intersect({x, y, x + width, y + lineHeight}, limit), canvas.Pixel(state.bkColor));
        uint32_t pixel = canvas.Pixel(state.textColor);
        int baseline = y + tm.tmAscent;
        int pen = 0;
        for (size_t i = 0; i < n; ++i) {
            int advance = Advance(chars[i].byte, pen);
            if (chars[i].byte != '\t' || !tabWidth_) {
                const Glyph& glyph = font_.GlyphOf(chars[i].byte);
                if (!glyph.coverage.empty())
                    BlendMask(canvas, x + pen + glyph.left, baseline - glyph.top, glyph.width, glyph.height,
                              glyph.coverage.data(), glyph.width, pixel, limit);
            }
            if (chars[i].mnemonic) Band(canvas, x + pen, advance, y, font_.Underline(), pixel, limit);
            pen += advance;
        }
        if (tm.tmUnderlined) Band(canvas, x, width, y, font_.Underline(), pixel, limit);
        if (tm.tmStruckOut) Band(canvas, x, width, y, font_.StrikeOut(), pixel, limit);
    }

private:
    // A band of the font across [x, x + width) of the cell whose top is y.
    static void Band(Canvas& canvas, int x, int width, int y, FontInstance::Band band, uint32_t pixel,
                     const PixelRect& limit)
    {
        FillArea(canvas, Intersect({x, y + band.top, x + width, y + band.top + band.height}, limit), pixel);
    }

    FontInstance& font_;
    int tabWidth_;
};

size_t LengthOf(LPCSTR text, int count) { return count < 0 ? std::strlen(text) : size_t(count); }

std::vector<TextChar> Plain(LPCSTR text, size_t length)
{
    std::vector<TextChar> chars(length);
    for (size_t i = 0; i < length; ++i) chars[i] = {static_cast<uint8_t>(text[i]), false};
    return chars;
}

// "&x" underlines x, "&&" shows one '&', a lone '&' at the end shows nothing.
std::vector<TextChar> WithPrefixes(LPCSTR text, size_t length)
{
    std::vector<TextChar> chars;
    chars.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte != '&') {
            chars.push_back({byte, false});
            continue;
        }
        if (++i == length) break;
        byte = static_cast<uint8_t>(text[i]);
        chars.push_back({byte, byte != '&'});
    }
    return chars;
}

bool IsBlank(uint8_t byte) { return byte == ' ' || byte == '\t'; }

// Breaks one paragraph (no line breaks inside) into lines no wider than maxWidth,
// between words where it can and inside a word wider than the line where it must.
void WrapParagraph(const TextRun& run, const std::vector<TextChar>& chars, size_t begin, size_t end, int maxWidth,
                   std::vector<Line>& lines)
{
    size_t pos = begin;
    do {
        int x = 0;
        size_t i = pos, lastBlank = end;
        for (; i < end; ++i) {
            uint8_t byte = chars[i].byte;
            int advance = run.Advance(byte, x);
            if (IsBlank(byte))
                lastBlank = i;
            else if (x + advance + run.Overhang() > maxWidth)
                break;
            x += advance;
        }
        size_t lineEnd, next;
        if (i == end) {
            lineEnd = next = end;
        } else if (lastBlank != end && lastBlank > pos) {
            lineEnd = next = lastBlank;
            while (next < end && IsBlank(chars[next].byte)) ++next;
        } else {
            lineEnd = next = std::max(i, pos + 1);
        }
        // Blanks where a line is broken belong to no line.
        if (i != end)
            while (lineEnd > pos && IsBlank(chars[lineEnd - 1].byte)) --lineEnd;
        lines.push_back({pos, lineEnd, run.Width(chars.data() + pos, lineEnd - pos)});
        pos = next;
    } while (pos < end);
}

std::vector<Line> LayOut(const TextRun& run, const std::vector<TextChar>& chars, UINT format, int maxWidth)
{
    std::vector<Line> lines;
    if (chars.empty()) return lines;
    if (format & DT_SINGLELINE) {
        lines.push_back({0, chars.size(), run.Width(chars.data(), chars.size())});
        return lines;
    }
    // CR LF, LF and CR each end a line; a break at the very end opens no empty line.
    size_t begin = 0;
    while (begin < chars.size()) {
        size_t end = begin;
        while (end < chars.size() && chars[end].byte != '\n' && chars[end].byte != '\r') ++end;
        if (format & DT_WORDBREAK)
            WrapParagraph(run, chars, begin, end, maxWidth, lines);
        else
            lines.push_back({begin, end, run.Width(chars.data() + begin, end - begin)});
        if (end < chars.size() && chars[end].byte == '\r') ++end;
        if (end < chars.size() && chars[end].byte == '\n') ++end;
        begin = end;
    }
    return lines;
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    CanvasScope scope(hdc);
    if (!scope || !lpString) return FALSE;
    Canvas& canvas = scope.Target();
    FontInstance& font = DcFont(scope.State());
    std::vector<TextChar> chars = Plain(lpString, LengthOf(lpString, c));
    TextRun run(font, false);
    run.Draw(canvas, scope.State(), canvas.X(x), canvas.Y(y), chars.data(), chars.size(), font.Metrics().tmHeight,
             canvas.clip);
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR lpString, int c)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc || !lpString) return 0;
    FontInstance& font = DcFont(dc->state);
    std::vector<TextChar> chars = Plain(lpString, LengthOf(lpString, c));
    int width = TextRun(font, false).Width(chars.data(), chars.size());
    return MAKELONG(std::min(width, 0xFFFF), font.Metrics().tmHeight);
}

int DrawText(HDC hDC, LPCSTR lpString, int nCount, RECT* lpRect, UINT uFormat)
{
    DcObject* dc = Find<DcObject>(hDC);
    if (!dc || !lpString || !lpRect) return 0;
    FontInstance& font = DcFont(dc->state);
    const TEXTMETRIC& tm = font.Metrics();
    size_t length = LengthOf(lpString, nCount);
    std::vector<TextChar> chars =
        (uFormat & DT_NOPREFIX) ? Plain(lpString, length) : WithPrefixes(lpString, length);
    // Tabs always expand here, whether or not DT_EXPANDTABS asks: the platform would
    // show a box for them otherwise, and no caller wants that.
    TextRun run(font, true);
    RECT& rect = *lpRect;
    std::vector<Line> lines = LayOut(run, chars, uFormat, rect.right - rect.left);
    int lineHeight = tm.tmHeight + ((uFormat & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int height = lineHeight * static_cast<int>(lines.size());

    if (uFormat & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, line.width);
        // Wrapped text keeps the width it was wrapped to; anything on one line, or not
        // wrapped at all, ends where its widest line ends.
        if (!(uFormat & DT_WORDBREAK) || (uFormat & DT_SINGLELINE) || lines.size() <= 1)
            rect.right = static_cast<int16_t>(std::clamp(rect.left + widest, -32768, 32767));
        rect.bottom = static_cast<int16_t>(std::clamp(rect.top + height, -32768, 32767));
        return height;
    }

    CanvasScope scope(hDC);
    Canvas& canvas = scope.Target();
    PixelRect limit = (uFormat & DT_NOCLIP) ? canvas.clip : canvas.Clip(rect.left, rect.top, rect.right, rect.bottom);
    if (limit.Empty()) return height;
    int y = rect.top;
    if (uFormat & DT_SINGLELINE) {
        if (uFormat & DT_VCENTER)
            y = rect.top + (rect.bottom - rect.top - height) / 2;
        else if (uFormat & DT_BOTTOM)
            y = rect.bottom - height;
    }
    for (const Line& line : lines) {
        int top = canvas.Y(y);
        if (top >= limit.bottom) break;
        if (top + lineHeight <= limit.top) {
            y += lineHeight;
            continue;
        }
        int x = rect.left;
        if (uFormat & DT_CENTER)
            x = rect.left + (rect.right - rect.left - line.width) / 2;
        else if (uFormat & DT_RIGHT)
            x = rect.right - line.width;
        run.Draw(canvas, scope.State(), canvas.X(x), top, chars.data() + line.begin, line.end - line.begin, lineHeight,
                 limit);
        y += lineHeight;
    }
    return height;
}
