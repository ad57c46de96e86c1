// One ordinary tick of the running saver on a 1920x1080 screen (the saver window's
// WM_TIMER: due check, one step, one copy of a 600x150 cookie bitmap, the count), next
// to a plain memcpy of the bitmap's bytes in the same run.
#include <cstring>
#include <vector>

#include "bench/saver_support.h"
#include "display/cookie_motion.h"
#include "display/cookie_render.h"
#include "display/saver_window.h"
#include "host/winmain.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kBitmapWidth = 600, kBitmapHeight = 150;

// The rendered cookie swapped for one of the typical size, lit so the copy moves real pixels.
bool UseTypicalBitmap()
{
    HDC screen = GetDC(SaverWindow);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kBitmapWidth, kBitmapHeight);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(SaverWindow, screen);
    if (!bitmap || !memory) return false;
    HGDIOBJ kept = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, kBitmapWidth, kBitmapHeight, WHITENESS);
    SelectObject(memory, kept);
    DeleteDC(memory);
    DeleteObject(CookieBitmap);
    CookieBitmap = bitmap;
    return true;
}

void SaverTick(benchmark::State& state)
{
    HBITMAP before = CookieBitmap;
    for (auto _ : state) SendMessage(SaverWindow, WM_TIMER, SAVER_TIMER_ID, 0);
    // A pick inside the loop would measure file work and layout, not an ordinary tick.
    if (CookieBitmap != before) state.SkipWithError("a new cookie was picked during the ticks");
    benchmark::DoNotOptimize(CookieMotion.x);
}

void MemcpyOfTheBitmap(benchmark::State& state)
{
    std::vector<uint32_t> from(size_t(kBitmapWidth) * kBitmapHeight, 0xFFFFFF), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof from[0]);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(to.data());
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (auto [name, run] : {std::pair{"SaverTick", &SaverTick}, std::pair{"MemcpyOfTheBitmap", &MemcpyOfTheBitmap}})
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);

    MedianReporter reporter;
    // Three text lines at the longest display time: no pick comes due in any run's ticks.
    std::string cookie = OneCookieFile({"A saying of three lines", "moves across the screen", "and bounces back"});
    bool ran = RunInsideSaver(kScreenWidth, kScreenHeight, cookie, "Speed=65535\r\nElapse=1\r\n", [&] {
        if (!UseTypicalBitmap()) {
            std::fprintf(stderr, "cannot make the %dx%d bitmap\n", kBitmapWidth, kBitmapHeight);
            return;
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
    });
    benchmark::Shutdown();
    if (!ran) return 1;

    double tick = reporter.MedianSeconds("SaverTick");
    double copy = reporter.MedianSeconds("MemcpyOfTheBitmap");
    std::printf("\nmedian tick %.2f us, memcpy of %d bytes %.2f us\n", tick * 1e6, kBitmapWidth * kBitmapHeight * 4,
                copy * 1e6);
    if (copy > 0) std::printf("tick / memcpy = %.2f (target at most 3)\n", tick / copy);
    return 0;
}
