// What the benchmarks share: generated cookie files in a temporary directory, and a
// reporter that keeps each benchmark's median so that a run can print its own ratios.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>

// A directory under /tmp that is removed with everything in it when the run ends.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        char pattern[] = "/tmp/quoravel-bench-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~TemporaryDirectory()
    {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    bool ok() const { return !path_.empty(); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whole cookies of one to five text lines of 20 to 78 characters, CR LF line ends, until
// at least minBytes are made.
struct GeneratedCookies {
    std::string bytes;
    int64_t cookies = 0;
    int64_t lines = 0;
};

inline GeneratedCookies GenerateCookies(size_t minBytes, uint32_t seed = 1)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz      ,.";
    std::mt19937 random(seed);
    GeneratedCookies made;
    while (made.bytes.size() < minBytes) {
        made.bytes += "\x01\r\n";
        made.cookies++;
        made.lines++;
        for (int line = 0, count = 1 + random() % 5; line < count; line++) {
            for (int i = 0, length = 20 + random() % 59; i < length; i++)
                made.bytes += letters[random() % (sizeof letters - 1)];
            made.bytes += "\r\n";
            made.lines++;
        }
    }
    return made;
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            medianSeconds_[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark failed or did not run.
    double MedianSeconds(const std::string& name) const
    {
        auto found = medianSeconds_.find(name);
        return found == medianSeconds_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> medianSeconds_;
};
