// Cookie text as the renderer draws it: Arial bold 19 px wrapped at 1920 pixels, measured
// with DrawText, then drawn into a new compatible bitmap. The reference case only makes
// and blackens a bitmap of the same size, so the ratio shows what the text itself costs.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

constexpr int kWrapRight = 1920 - 30;

// Words of a plausible saying, deterministic, until the text wraps to the given lines.
std::string CookieText(HDC dc, int lines)
{
    const char* words[] = {"the", "fortune", "of", "a", "patient", "cookie", "is", "never", "quite", "what",
                           "it", "seems", "to", "those", "who", "wait", "beneath", "lantern", "light"};
    std::string text;
    for (size_t i = 0;; ++i) {
        std::string next = text.empty() ? words[0] : text + " " + words[i % (sizeof words / sizeof *words)];
        RECT r{2, 2, kWrapRight, 2};
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        if (DrawText(dc, next.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX) > lines * tm.tmHeight)
            return text;
        text = next;
    }
}

HFONT CookieFont()
{
    LOGFONT lf{};
    lf.lfHeight = -19;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    return CreateFontIndirect(&lf);
}

// One cookie: measure, make the bitmap, blacken it, draw the text, as the renderer does;
// the reference takes the measured size as given and draws no text.
void RenderCookie(benchmark::State& state, bool withText)
{
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    HFONT font = CookieFont();
    HGDIOBJ oldFont = SelectObject(memory, font);
    std::string text = CookieText(memory, static_cast<int>(state.range(0)));
    SetTextColor(memory, RGB(255, 255, 0));
    RECT measured{2, 2, kWrapRight, 2};
    DrawText(memory, text.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    for (auto _ : state) {
        RECT r{2, 2, kWrapRight, 2};
        if (withText)
            DrawText(memory, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        else
            r = measured;
        HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right + 6, r.bottom + 22);
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        SetBkColor(memory, RGB(0, 0, 0));
        HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(BLACK_BRUSH));
        Rectangle(memory, -1, -1, r.right + 6, r.bottom + 22);
        if (withText) DrawText(memory, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(memory, oldBrush);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
    }
    SelectObject(memory, oldFont);
    DeleteObject(font);
    DeleteDC(memory);
    ReleaseDC(0, screen);
}

void BM_CookieText(benchmark::State& state) { RenderCookie(state, true); }
void BM_CookieBitmapOnlyReference(benchmark::State& state) { RenderCookie(state, false); }

}  // namespace

BENCHMARK(BM_CookieText)->Arg(3)->Arg(79)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CookieBitmapOnlyReference)
    ->Arg(3)
    ->Arg(79)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
