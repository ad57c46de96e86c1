// pick: the counts of the tool's table equal the saver's own pick, read block by block.
#include "tests/unit/cookies/cookie_tool_fixture.h"

#include <map>

#include "display/cookie_pick.h"
#include "display/cookie_random.h"
#include "tools/cookies/pick_run.h"

using namespace cookies;

namespace {

// The saver's steps of a pick, with the renderer's draws after it, keyed by the marker found.
std::map<int64_t, uint64_t> SaverPicks(const std::string& path, uint64_t picks, PickSeeds seeds)
{
    OFSTRUCT info;
    const HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    EXPECT_NE(file, HFILE_ERROR);
    // Seeking to 0 bytes from the end (origin 2) returns the file's size.
    const DWORD size = (DWORD)_llseek(file, 0, 2);
    char block[COOKIE_BLOCK_BUFFER_SIZE];
    std::map<int64_t, uint64_t> counts;
    // The generator is seeded once before the loop, so each pick depends on the number of draws
    // made before it.
    SeedCookieRandom(seeds.start);
    for (uint64_t i = 0; i < picks; i++) {
        DWORD base = RandomFileOffset(size);
        _llseek(file, (LONG)base, 0);
        CookieLines.count = 0;
        BOOL found = SplitCookieLines(block, (int16_t)_lread(file, block, COOKIE_BLOCK_SIZE));
        if (!found) {
            // No marker in the block at the drawn offset: read again from the start of the file.
            // The base must become 0 too, or the position computed below would be wrong.
            base = 0;
            _llseek(file, 0, 0);
            CookieLines.count = 0;
            found = SplitCookieLines(block, (int16_t)_lread(file, block, COOKIE_BLOCK_SIZE));
        }
        counts[found ? (int64_t)base + (CookieLines.line[0] - 2 - block) : -1]++;
        // After the first pick the generator is seeded anew and gives two draws, one for x and one
        // for y of the first placement. From the second pick on, the offsets therefore follow from
        // the second seed.
        if (i == 0) {
            SeedCookieRandom(seeds.firstPlacement);
            NextCookieRandom();
            NextCookieRandom();
        }
        // One more draw follows each pick. Leaving it out would shift the offsets of the later
        // picks.
        NextCookieRandom();
    }
    _lclose(file);
    return counts;
}

// Runs the tool's own count and turns it into the same map as SaverPicks, from marker position to
// picks. Cookies with a count of 0 are left out, because SaverPicks has no entry for a marker it
// never met and the maps are compared key by key.
std::map<int64_t, uint64_t> ToolPicks(const std::string& path, uint64_t picks, PickSeeds seeds)
{
    std::string error;
    std::optional<InputFile> file = InputFile::Open(path, error);
    MarkerList markers;
    // The && keeps ScanMarkers from running on a file that did not open. A fatal ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(file && ScanMarkers(*file, markers, error)) << error;
    const PickCounts counts = RunPicks(markers, picks, seeds);
    std::map<int64_t, uint64_t> byMarker;
    for (size_t i = 0; i < counts.perCookie.size(); i++)
        if (counts.perCookie[i] > 0) byMarker[markers.positions[i]] = counts.perCookie[i];
    if (counts.none > 0) byMarker[-1] = counts.none;
    return byMarker;
}

class Pick : public CookieToolTest {};

TEST_F(Pick, CountsAreThoseOfTheSaversOwnPick)
{
    // Short and long cookies, one longer than a block (offsets deep in it find no marker and
    // fall back to the first cookie), a marker inside a line and text after the last marker.
    std::string file = "intro\r\n" + CookieFileOf({{"one"}, {"two", "lines"}});
    // Sixty lines of 98 characters and CR LF make 6000 bytes, plus 3 for the marker line.
    file += CookieFileOf({std::vector<std::string>(60, std::string(98, 'L'))});
    file += CookieFileOf({{"after the long one"}, {"x\x01inside"}, {std::string(300, 's')}}) + "tail without marker\r\n";
    const std::string path = WriteFile("c.dat", file);
    for (PickSeeds seeds : {PickSeeds{0, 0}, PickSeeds{4096, 12345}, PickSeeds{65535, 1}}) {
        const auto expected = SaverPicks(path, 30000, seeds);
        EXPECT_EQ(ToolPicks(path, 30000, seeds), expected) << seeds.start;
        // The first marker is at 7, behind "intro" and its CR LF. Its cookie takes 8 bytes, so the
        // second marker is at 15.
        EXPECT_GT(expected.at(7), expected.at(15)) << "the first cookie also takes the offsets that find no marker";
    }
}

TEST_F(Pick, AFileWhoseFirstMarkerLiesBeyondTheFirstBlockCanShowNothing)
{
    // The file has 5009 bytes with its marker at 5000. An offset too far before 5000 misses the
    // marker, and the second read from the start misses it as well, so the pick counts as none.
    const std::string path = WriteFile("late.dat", std::string(5000, ' ') + CookieFileOf({{"late"}}));
    const PickSeeds seeds{3, 4};
    const auto expected = SaverPicks(path, 5000, seeds);
    EXPECT_EQ(ToolPicks(path, 5000, seeds), expected);
    EXPECT_GT(expected.at(-1), 0u);

    const ToolRun run = Run({"pick", path, "-n", "5000", "--seed", "3", "--tick", "4"});
    EXPECT_EQ(run.status, ExitClean);
    // The count is right-aligned in ten characters: a count of four digits has six spaces in front
    // of it.
    EXPECT_NE(run.out.find(" (none) " + std::string(10 - std::to_string(expected.at(-1)).size(), ' ') +
                           std::to_string(expected.at(-1))),
              std::string::npos)
        << run.out;
}

TEST_F(Pick, AFileBeyondThePicksReachIsReadOnlyAsFarAsTheReach)
{
    // Cookies of 100 bytes over 3 MB, then a hole of zeros to 1 GiB that nothing reads.
    std::string file;
    while (file.size() < 3000000) file += CookieFileOf({{std::string(95, 'a' + file.size() / 100 % 26)}});
    // Each cookie is 3 + 95 + 2 = 100 bytes, so the markers lie at multiples of 100.
    const std::string path = WriteFile("big.dat", file);
    std::filesystem::resize_file(path, uint64_t{1} << 30);
    const PickSeeds seeds{11, 22};
    EXPECT_EQ(ToolPicks(path, 3000, seeds), SaverPicks(path, 3000, seeds));

    const ToolRun run = Run({"pick", path, "-n", "10", "--seed", "11", "--tick", "22"});
    ASSERT_EQ(run.status, ExitClean) << run.err;
    const std::string reach = std::to_string(DeepestOffset + PickBlock);
    // The number of markers in the reach is the reach divided by 100, rounded up. A reach of 250
    // bytes would hold those at 0, 100 and 200: (250 + 99) / 100 = 3. This works as long as the
    // reach ends within the 3 MB of cookies.
    const size_t reached = (DeepestOffset + PickBlock + 99) / 100;
    EXPECT_NE(run.out.find("; " + std::to_string(reached) + " cookies in the first " + reach + " of 1073741824 bytes\n"),
              std::string::npos)
        << run.out.substr(0, 200);
    EXPECT_NE(run.out.find("The pick never reads past the first " + reach + " bytes of the file"), std::string::npos);
}

TEST_F(Pick, TheTableListsEveryCookieInOrderOrByCount)
{
    // The markers lie at 0, 10, 16 and 221 of 244 bytes. Offsets 17 to 221 lead to the fourth
    // cookie, which is why it heads the table sorted by count.
    const std::string path = WriteFile("c.dat", CookieFileOf({{"first"}, {"b"}, {std::string(200, 'x')}, {"after the long one"}}));
    const ToolRun byOrder = Run({"pick", path, "-n", "20000", "--seed", "7", "--tick", "9"});
    ASSERT_EQ(byOrder.status, ExitClean) << byOrder.err;
    EXPECT_NE(byOrder.out.find("20000 picks with --seed 7 --tick 9; 4 cookies in"), std::string::npos) << byOrder.out;
    const size_t first = byOrder.out.find("      1 "), fourth = byOrder.out.find("      4 ");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(fourth, std::string::npos);
    EXPECT_LT(first, fourth);
    EXPECT_NE(byOrder.out.find("first\n", first), std::string::npos);

    // The cookie after the long one takes the most offsets.
    const ToolRun byCount = Run({"pick", path, "-n", "20000", "--seed", "7", "--tick", "9", "--by-count"});
    const size_t header = byCount.out.find("first line\n");
    ASSERT_NE(header, std::string::npos);
    // The 11 characters skipped are "first line" and its line feed, so the comparison starts at
    // the first row of the table.
    EXPECT_EQ(byCount.out.substr(header + 11, 8), "      4 ") << byCount.out;
    EXPECT_NE(byCount.out.find("after the long one"), std::string::npos);
}

}  // namespace
