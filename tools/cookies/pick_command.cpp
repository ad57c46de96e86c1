/*
 * Simulates the saver's pick on one cookie file and prints how often each cookie came up.
 * Arguments and seeds are settled first, then the file is opened, probed for binary data and
 * scanned for markers. RunPicks works from that marker list alone; the file is read again only for
 * the first line shown in each row. An index into the marker list ties together a cookie's
 * position, its count and its printed number, which is the index plus one.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <optional>

#include "display/cookie_pick.h"
#include "display/cookie_random.h"
#include "tools/cookies/commands.h"
#include "tools/cookies/pick_reach.h"
#include "tools/cookies/pick_run.h"

namespace cookies {

namespace {

const char PickHelp[] =
    "usage: quoravel-cookies pick FILE [-n N] [--seed S] [--tick T] [--by-count]\n"
    "\n"
    "Runs the saver's own pick N times (100000 unless given, at most 1000000000) on FILE and\n"
    "prints how often each cookie came up: its number (cookies are numbered by their marker\n"
    "bytes, from 1), the count, the share and its first line. A cookie comes up more often the\n"
    "longer the cookie before it; the first one also takes the offsets after the last marker.\n"
    "\n"
    "The generator is seeded as the saver seeds it: with the time in seconds times 16 when the\n"
    "saver starts (--seed S gives that seed) and with the tick count in milliseconds at the first\n"
    "cookie (--tick T gives that seed). Between two picks it draws as the saver does. The seeds\n"
    "used are printed, so that a run can be repeated.\n"
    "\n"
    "  --by-count   the cookies that came up most often first, instead of the file's order\n"
    "\n"
    "Exit status: 0 done, 2 the file cannot be read, is empty or holds binary data, or the\n"
    "command line is wrong.\n";

constexpr uint64_t DefaultPicks = 100000;
constexpr uint64_t MostPicks = 1000000000;

std::optional<uint64_t> ParseNumber(const std::string& text, uint64_t largest)
{
    // At most 19 digits keep stoull from overflowing: 9999999999999999999 fits in 64 bits, while a
    // number of 20 digits may not. Requiring digits throughout also refuses the signs and leading
    // spaces that stoull would accept.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const uint64_t value = std::stoull(text);
    if (value > largest) return std::nullopt;
    return value;
}

// The first line that the saver shows of the cookie at a marker, in the saver's own scan.
std::string FirstShownLine(InputFile& file, uint32_t marker)
{
    char block[COOKIE_BLOCK_BUFFER_SIZE];
    const long n = file.ReadAt(marker, block, COOKIE_BLOCK_SIZE);
    if (n <= 0) return {};
    // n can be as large as COOKIE_BLOCK_SIZE, so the buffer needs at least one byte more than that
    // for this terminator.
    block[n] = 0;
    // CookieLines is shared and outlives the call, so its count is cleared before the split and
    // its lines are read right after. The result is a std::string of its own, which the next split
    // cannot change.
    CookieLines.count = 0;
    SplitCookieLines(block, static_cast<int16_t>(n));
    for (int16_t k = 0; k < CookieLines.count; k++)
        if (CookieLines.line[k][0] != '\0') return CookieLines.line[k];
    return {};
}

}  // namespace

int RunPick(const std::vector<std::string>& args, ToolStreams io)
{
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, {"-n", "--seed", "--tick"}, {"--by-count"}, line, error)) return UsageError(io, error, "pick");
    if (line.help) {
        io.out << PickHelp;
        return ExitClean;
    }
    if (line.operands.size() != 1) return UsageError(io, "give one cookie file", "pick");
    uint64_t picks = DefaultPicks;
    if (line.values.count("-n")) {
        const std::optional<uint64_t> n = ParseNumber(line.values["-n"], MostPicks);
        // ParseNumber lets zero through; it is refused here because the shares are computed by
        // dividing by picks.
        if (!n || *n == 0) return UsageError(io, "-n takes a number of picks from 1 to 1000000000", "pick");
        picks = *n;
    }
    PickSeeds seeds;
    // The product is cut to 16 bits, so the seed repeats every 4096 seconds: second 1 gives 16,
    // and second 4097 gives 65552, which is 16 again.
    seeds.start = static_cast<WORD>(static_cast<DWORD>(std::time(nullptr)) * 16);
    seeds.firstPlacement = LOWORD(GetTickCount());
    // The pairs are copies, but they carry pointers, so a given option still overwrites the
    // clock's value in seeds.
    for (auto [option, seed] : {std::pair{"--seed", &seeds.start}, std::pair{"--tick", &seeds.firstPlacement}}) {
        if (!line.values.count(option)) continue;
        const std::optional<uint64_t> value = ParseNumber(line.values[option], 0xFFFF);
        if (!value) return UsageError(io, std::string(option) + " takes a number from 0 to 65535", "pick");
        *seed = static_cast<WORD>(*value);
    }

    const std::string& path = line.operands[0];
    std::optional<InputFile> file = InputFile::Open(path, error);
    if (!file) return Fail(io, error);
    if (file->Size() == 0) return Fail(io, path + ": the file is empty; the saver shows a black screen");
    char probe[BinaryProbeSize];
    const long probed = file->ReadAt(0, probe, sizeof probe);
    if (probed < 0) return Fail(io, file->Error());
    if (LooksBinary(probe, static_cast<size_t>(probed))) return Fail(io, BinaryDataMessage(path));
    MarkerList markers;
    if (!ScanMarkers(*file, markers, error)) return Fail(io, error);

    const PickCounts counts = RunPicks(markers, picks, seeds);

    std::ostream& out = io.out;
    const size_t reached = markers.positions.size();
    // When the scan stopped short of the size, the table covers only the part a pick can reach,
    // and both the heading and a closing note say so.
    const bool wholeFile = markers.scanned == markers.size;
    out << path << ": " << picks << (picks == 1 ? " pick" : " picks") << " with --seed " << seeds.start << " --tick "
        << seeds.firstPlacement << "; " << reached << (reached == 1 ? " cookie" : " cookies") << " in "
        << (wholeFile ? "" : "the first " + std::to_string(markers.scanned) + " of ") << markers.size << " bytes\n";
    // Sorting indices instead of counts lets a row keep its cookie number. The sort is stable, so
    // equal counts stay in file order: counts of 5, 9 and 5 are listed as cookies 2, 1, 3.
    std::vector<size_t> order(markers.positions.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (line.flags.count("--by-count"))
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return counts.perCookie[a] > counts.perCookie[b]; });
    char row[64];
    out << " cookie      count   share  first line\n";
    for (const size_t i : order) {
        const uint64_t n = counts.perCookie[i];
        std::snprintf(row, sizeof row, "%7zu %10" PRIu64 " %6.2f%%  ", i + 1, n, 100.0 * static_cast<double>(n) / static_cast<double>(picks));
        out << row << Printable(FirstShownLine(*file, markers.positions[i]), 60) << "\n";
    }
    // Picks without a marker are part of picks, so this row completes the shares to 100%, apart
    // from rounding.
    if (counts.none > 0) {
        std::snprintf(row, sizeof row, " (none) %10" PRIu64 " %6.2f%%  ", counts.none, 100.0 * static_cast<double>(counts.none) / static_cast<double>(picks));
        out << row << "no marker in either block read: a black screen\n";
    }
    if (!wholeFile)
        out << "The pick never reads past the first " << markers.scanned
            << " bytes of the file: the cookies after them never come up (check lists them).\n";
    return ExitClean;
}

}  // namespace cookies
