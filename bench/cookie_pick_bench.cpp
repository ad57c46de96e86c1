// One pick's file work (open, size, seek, read, scan, close) on a 1 KiB file and on a
// 1 GiB file: the pick reads at most two blocks, so the size must not show.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "bench/bench_support.h"
#include "display/cookie_pick.h"
#include "display/cookie_random.h"

namespace {

TemporaryDirectory Directory;

// Cookies over the first bytes, then a hole up to the full size: the pick never draws an
// offset beyond 127 * 32767, so only the written part is ever read.
bool MakeCookieFile(const std::string& path, size_t written, size_t size)
{
    std::string bytes = GenerateCookies(written).bytes.substr(0, written);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), (std::streamsize)bytes.size());
        if (!out.flush()) return false;
    }
    return truncate(path.c_str(), (off_t)size) == 0;
}

void PickFrom(benchmark::State& state, const std::string& path)
{
    static char block[COOKIE_BLOCK_BUFFER_SIZE];
    SeedCookieRandom(1);
    int64_t found = 0;
    for (auto _ : state) {
        OFSTRUCT info;
        HFILE file = OpenFile(path.c_str(), &info, OF_READ);
        if (file == HFILE_ERROR) {
            state.SkipWithError("cannot open the cookie file");
            return;
        }
        ReadRandomCookie(file, block);
        _lclose(file);
        found += CookieLines.count > 0;
        benchmark::DoNotOptimize(CookieLines.line[0]);
    }
    if (found == 0) state.SkipWithError("no cookie was picked");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string small = Directory.File("small.dat");
    const std::string large = Directory.File("large.dat");
    if (!Directory.ok() || !MakeCookieFile(small, 1024, 1024) ||
        !MakeCookieFile(large, 127 * 32767 + 2 * COOKIE_BLOCK_SIZE, size_t(1) << 30)) {
        std::fprintf(stderr, "cannot make the cookie files\n");
        return 1;
    }
    for (auto [name, path] : {std::pair{"Pick1KiB", small}, std::pair{"Pick1GiB", large}}) {
        benchmark::RegisterBenchmark(name, [path = path](benchmark::State& state) { PickFrom(state, path); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    double smallSeconds = reporter.MedianSeconds("Pick1KiB");
    double largeSeconds = reporter.MedianSeconds("Pick1GiB");
    std::printf("\nmedian pick: 1 KiB file %.2f us, 1 GiB file %.2f us\n", smallSeconds * 1e6, largeSeconds * 1e6);
    if (smallSeconds > 0) std::printf("1 GiB / 1 KiB = %.2f (target at most 1.5)\n", largeSeconds / smallSeconds);
    benchmark::Shutdown();
    return 0;
}
