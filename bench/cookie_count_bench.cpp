// Counting the cookies of a 256 MiB file in the page cache: the block-reading count against
// the line-by-line reader it replaces and against wc -l, all on the same file in one run.
#include <cstdio>
#include <fstream>

#include "bench/bench_support.h"
#include "setup/cookie_count.h"
#include "tests/unit/core/literal_cookie_count.h"

namespace {

const size_t FileBytes = size_t(256) << 20;

// A static, so the directory and the 256 MiB file in it are removed after main returns, on the
// failure path too.
TemporaryDirectory Directory;
std::string CookieFile;
// Globals because Measure takes a plain function pointer, which only lambdas without captures
// convert to; the counting lambdas read CookieFile from here.
int64_t ExpectedCookies = 0;
int64_t ExpectedLines = 0;

bool MakeCookieFile()
{
    if (!Directory.ok()) return false;
    GeneratedCookies chunk = GenerateCookies(1 << 20);
    // Rounds up so that the file has at least FileBytes: a chunk of 1048600 bytes goes 255.99
    // times into 256 MiB, which makes 256 repeats.
    size_t repeats = (FileBytes + chunk.bytes.size() - 1) / chunk.bytes.size();
    CookieFile = Directory.File("cookies.dat");
    std::ofstream out(CookieFile, std::ios::binary);
    for (size_t i = 0; i < repeats; i++) out.write(chunk.bytes.data(), (std::streamsize)chunk.bytes.size());
    // Multiplying is exact because each chunk starts with a marker line and ends with CR LF, so no
    // line or cookie spans a seam.
    ExpectedCookies = chunk.cookies * (int64_t)repeats;
    ExpectedLines = chunk.lines * (int64_t)repeats;
    // The flush brings out late write errors, and a failed earlier write still shows in the
    // stream's state.
    return (bool)out.flush();
}

int64_t WcLines(const std::string& path)
{
    // Reading through a redirect makes wc print the number without a file name. Every failure
    // gives -1, which no expected count equals, so Measure reports it.
    std::string command = "wc -l < '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    long long lines = -1;
    if (std::fscanf(pipe, "%lld", &lines) != 1) lines = -1;
    pclose(pipe);
    return lines;
}

// Checks the count in every iteration, so a wrong counter ends in an error instead of a speed.
void Measure(benchmark::State& state, int64_t (*count)(), int64_t expected)
{
    for (auto _ : state) {
        int64_t counted = count();
        if (counted != expected) {
            state.SkipWithError(("counted " + std::to_string(counted) + ", expected " + std::to_string(expected)).c_str());
            return;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(CookieFile));
}

void CountCookiesInBlocks(benchmark::State& state)
{
    Measure(state, [] { return (int64_t)CountCookies(CookieFile.c_str()); }, ExpectedCookies);
}

void LiteralLineLoop(benchmark::State& state)
{
    Measure(state, [] { return (int64_t)LiteralCookieCount(CookieFile.c_str()); }, ExpectedCookies);
}

void WcMinusL(benchmark::State& state)
{
    Measure(state, [] { return WcLines(CookieFile); }, ExpectedLines);
}

double MegabytesPerSecond(const MedianReporter& reporter, const char* name)
{
    // Decimal megabytes: 268.4 million bytes in 0.5 s give about 537 MB/s. A missing median is 0
    // seconds and gives 0 here, avoiding a division by zero.
    double seconds = reporter.MedianSeconds(name);
    return seconds > 0 ? (double)std::filesystem::file_size(CookieFile) / seconds / 1e6 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!MakeCookieFile()) {
        std::fprintf(stderr, "cannot make the cookie file\n");
        return 1;
    }
    // One read beforehand, so that every candidate finds the file in the page cache.
    WcLines(CookieFile);
    struct Candidate { const char* name; void (*run)(benchmark::State&); };
    const Candidate candidates[] = {
        {"CountCookiesInBlocks", CountCookiesInBlocks}, {"LiteralLineLoop", LiteralLineLoop}, {"WcMinusL", WcMinusL}};
    for (const Candidate& candidate : candidates) {
        // Real time is needed because wc works in a child process, whose CPU time the benchmark's
        // own would miss. The names must match those looked up after the run.
        benchmark::RegisterBenchmark(candidate.name, candidate.run)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    double blocks = MegabytesPerSecond(reporter, "CountCookiesInBlocks");
    double literal = MegabytesPerSecond(reporter, "LiteralLineLoop");
    double wc = MegabytesPerSecond(reporter, "WcMinusL");
    std::printf("\n%lld cookies in %.0f MiB\n", (long long)ExpectedCookies,
                (double)std::filesystem::file_size(CookieFile) / (1 << 20));
    std::printf("CountCookies %.0f MB/s, line-by-line reader %.0f MB/s, wc -l %.0f MB/s\n", blocks, literal, wc);
    // A benchmark that failed or was filtered out has rate 0 and cannot be a divisor.
    if (literal > 0 && wc > 0) {
        std::printf("CountCookies / line-by-line reader = %.2f (target at least 3)\n", blocks / literal);
        std::printf("CountCookies / wc -l = %.2f (target at least 0.75)\n", blocks / wc);
    }
    benchmark::Shutdown();
    return 0;
}
