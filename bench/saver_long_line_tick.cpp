// The running saver's tick on a 1920x1080 screen with a cookie whose one text line runs on for
// 4 MiB without a CR, next to the tick with an ordinary cookie of three lines in the same saver
// (its cookie file is rewritten between the two), at the default Speed and Elapse.
#include <fstream>
#include <string>

#include "bench/saver_support.h"
#include "display/cookie_motion.h"
#include "display/cookie_pick.h"
#include "display/cookie_render.h"
#include "display/saver_window.h"
#include "host/winmain.h"
#include "setup/saver_settings.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

void SaverTick(benchmark::State& state)
{
    HBITMAP before = CookieBitmap;
    int64_t picks = 0;
    for (auto _ : state) {
        SendMessage(SaverWindow, WM_TIMER, SAVER_TIMER_ID, 0);
        if (CookieBitmap != before) picks++;
        before = CookieBitmap;
    }
    state.counters["picks_per_tick"] = benchmark::Counter((double)picks / (double)state.iterations());
}

// 4 MiB of words on one line, behind the marker line: the pick's block ends inside it.
std::string LongLineCookieFile()
{
    std::string text = "\x01\r\n";
    static const char words[] = "a line that never ends ";
    while (text.size() < (size_t(4) << 20)) text += words;
    return text;
}

void TickWith(benchmark::State& state, const std::string& cookieFile)
{
    std::ofstream(SaverSettings.CookieFile, std::ios::binary) << cookieFile;
    SkipToNextCookie(CookieLines.count, SaverSettings.Speed, SaverSettings.Elapse);
    SendMessage(SaverWindow, WM_TIMER, SAVER_TIMER_ID, 0);
    SaverTick(state);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string ordinary = OneCookieFile({"A saying of three lines", "moves across the screen", "and bounces back"});
    const std::string longLine = LongLineCookieFile();
    for (auto [name, file] : {std::pair{"TickWithThreeLines", &ordinary}, std::pair{"TickWithA4MiBLine", &longLine}})
        benchmark::RegisterBenchmark(name, [file = file](benchmark::State& state) { TickWith(state, *file); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    MedianReporter reporter;
    bool ran = RunInsideSaver(kScreenWidth, kScreenHeight, ordinary, "",
                              [&] { benchmark::RunSpecifiedBenchmarks(&reporter); });
    benchmark::Shutdown();
    double three = reporter.MedianSeconds("TickWithThreeLines");
    double four = reporter.MedianSeconds("TickWithA4MiBLine");
    if (!ran || three <= 0 || four <= 0) return 1;
    std::printf("\nmedian tick: three lines %.2f us, a 4 MiB line %.2f us\n", three * 1e6, four * 1e6);
    std::printf("4 MiB line / three lines = %.2f\n", four / three);
    return 0;
}
