// Rendering one cookie with RenderCookieBitmap in the running saver on a 1920-wide screen,
// in the default font (Arial bold, height -19): a cookie of 3 text lines and one of 79,
// the most a cookie holds. Each rendering makes the font, lays the text out, draws it
// into a new bitmap and clears the screen, as every new cookie does.
#include <string>
#include <vector>

#include "bench/saver_support.h"
#include "display/cookie_pick.h"
#include "display/cookie_render.h"
#include "host/winmain.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// Text lines of 40 to 70 characters, words of a plausible saying, the same in every run.
std::vector<std::string> CookieText(int lines)
{
    static const char* const words[] = {"the", "fortune", "of", "a", "patient", "cookie", "is", "never", "quite",
                                        "what", "it", "seems", "to", "those", "who", "wait", "beneath", "lantern",
                                        "light", "and", "listen"};
    std::vector<std::string> text;
    size_t next = 0;
    for (int k = 0; k < lines; ++k) {
        std::string line;
        size_t length = 40 + (k * 7) % 31;
        while (line.size() < length) {
            if (!line.empty()) line += ' ';
            line += words[next++ % (sizeof words / sizeof *words)];
        }
        text.push_back(line);
    }
    return text;
}

void RenderCookie(benchmark::State& state, int textLines)
{
    std::vector<std::string> text = CookieText(textLines);
    // Line 0 is what follows the marker on its own line: nothing, as in most files.
    std::vector<std::string> lines = {""};
    lines.insert(lines.end(), text.begin(), text.end());
    for (size_t k = 0; k < lines.size(); ++k) CookieLines.line[k] = lines[k].data();
    CookieLines.count = static_cast<int16_t>(lines.size());
    for (auto _ : state) RenderCookieBitmap(SaverWindow);
    BITMAP size = {};
    GetObject(CookieBitmap, sizeof size, &size);
    state.counters["bitmap_width"] = size.bmWidth;
    state.counters["bitmap_height"] = size.bmHeight;
    CookieLines.count = 0;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (auto [name, textLines] : {std::pair{"RenderCookieOf3Lines", 3}, std::pair{"RenderCookieOf79Lines", 79}})
        benchmark::RegisterBenchmark(name, [textLines = textLines](benchmark::State& state) {
            RenderCookie(state, textLines);
        })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);

    MedianReporter reporter;
    bool ran = RunInsideSaver(kScreenWidth, kScreenHeight, OneCookieFile({"A first cookie"}), "",
                              [&] { benchmark::RunSpecifiedBenchmarks(&reporter); });
    benchmark::Shutdown();
    if (!ran) return 1;

    double three = reporter.MedianSeconds("RenderCookieOf3Lines");
    double most = reporter.MedianSeconds("RenderCookieOf79Lines");
    std::printf("\nmedian rendering: 3 lines %.3f ms (target 2 ms), 79 lines %.3f ms (target 20 ms)\n", three * 1e3,
                most * 1e3);
    return 0;
}
