/*
 * Checks the way from a seed to a rendered cookie in stages: the generator and the file offset
 * drawn from it, the split of a block into lines, the read of a real file, and the complete load
 * with settings and window. The stages share the generator state CookieRandom and the line table
 * CookieLines. File tests first compute the offset a seed gives, build the file around it, then
 * seed again for the pick.
 */
#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "display/cookie_pick.h"
#include "display/cookie_random.h"
#include "display/cookie_render.h"
#include "platform/include/platform_testing.h"
#include "platform/testing/driver.h"
#include "setup/saver_settings.h"

namespace {

std::vector<std::string> ShownLines()
{
    // The table holds pointers into the scanned block, so the texts are copied out while that
    // block still exists.
    std::vector<std::string> lines;
    for (int16_t k = 0; k < CookieLines.count; k++) lines.push_back(CookieLines.line[k]);
    return lines;
}

// The offset a pick draws for a file of this size once the generator holds this seed.
DWORD OffsetAfterSeed(WORD seed, DWORD size)
{
    // This reseeds the shared generator and leaves it behind the draws of the offset, so a caller
    // has to seed again before a pick that should land on the same place.
    SeedCookieRandom(seed);
    return RandomFileOffset(size);
}

// A seed whose first offset for this size lies in [low, high].
WORD SeedForOffsetBetween(DWORD size, DWORD low, DWORD high)
{
    // seed is 16 bits wide and wraps from 65535 to 0, which ends the loop once the nonzero seeds
    // are used up.
    for (WORD seed = 1; seed != 0; seed++) {
        DWORD offset = OffsetAfterSeed(seed, size);
        if (offset >= low && offset <= high) return seed;
    }
    ADD_FAILURE() << "no seed gives an offset in range";
    return 0;
}

// Bytes that fill up to a position without a marker or a line end.
std::string Filler(size_t length) { return std::string(length, 'y'); }

}  // namespace

TEST(CookieRandom, FollowsTheSaversGeneratorFromItsSeed)
{
    CookieRandom = 0xDEADBEEF;
    SeedCookieRandom(1);
    EXPECT_EQ(CookieRandom, 1u) << "the upper half of the state is cleared";
    const WORD expected[] = {41, 18467, 6334, 26500, 19169};
    for (WORD value : expected) EXPECT_EQ(NextCookieRandom(), value);
    SeedCookieRandom(0xFFFF);
    EXPECT_EQ(NextCookieRandom(), 17440);
    EXPECT_EQ(NextCookieRandom(), 23604);
}

TEST(CookieRandom, OffsetIsASumOfOneTo127DrawsFoldedByTheSize)
{
    for (WORD seed = 0; seed < 2000; seed++) {
        SeedCookieRandom(seed);
        // The first draw sets how many follow, from 1 to 127. Stepping over them by hand gives the
        // value that must come next if RandomFileOffset takes neither more nor fewer.
        DWORD draws = NextCookieRandom() % 127 + 1;
        for (DWORD i = 0; i < draws; i++) NextCookieRandom();
        WORD nextAfter = NextCookieRandom();

        // The sum is at most 127 * 32767 = 4161409, so this size leaves it unfolded and it can
        // serve as reference for the smaller sizes.
        DWORD unfolded = OffsetAfterSeed(seed, 0xFFFFFFFFu);
        ASSERT_EQ(NextCookieRandom(), nextAfter) << "the offset takes exactly its draws";
        EXPECT_LE(unfolded, 127u * 32767u);
        for (DWORD size : {1u, 7u, 4096u, 100000u}) {
            EXPECT_EQ(OffsetAfterSeed(seed, size), unfolded % size) << "seed " << seed << " size " << size;
        }
    }
    EXPECT_EQ(OffsetAfterSeed(5, 0), 0u) << "an empty file is read from its start";
}

struct SplitCase {
    const char* what;
    std::string bytes;
    int16_t bytesRead;   // -2: all of bytes
    BOOL found;
    std::vector<std::string> lines;
};

TEST(CookieScan, SplitsTheFirstCookieOfTheBlockIntoLines)
{
    // The first line starts two bytes after the marker, normally at the LF that the split clears,
    // which gives the empty entry 0; with XYZ behind the marker it starts at Y. Only a CR closes a
    // line, so text cut off by the end or by a marker is dropped. The literal is broken before CD
    // because the hex escape would otherwise swallow those letters.
    const SplitCase cases[] = {
        {"two text lines", "\x01\r\nHello\r\nWorld\r\n\x01\r\nNext\r\n", -2, TRUE, {"", "Hello", "World"}},
        {"text before the first marker", "junk\r\nmore\r\n\x01\r\nA\r\n", -2, TRUE, {"", "A"}},
        {"no marker", "a\r\nb\r\n", -2, FALSE, {}},
        {"marker as the last byte", "abc\r\n\x01", -2, TRUE, {}},
        {"marker line as the last three bytes", "abc\r\n\x01\r\n", -2, TRUE, {""}},
        {"marker inside a text line ends the cookie", "\x01\r\nAB\x01" "CD\r\n", -2, TRUE, {""}},
        {"text after the marker loses its first character", "\x01XYZ\r\nA\r\n", -2, TRUE, {"YZ", "A"}},
        {"lines that end in LF alone", "\x01\nA\nB\n", -2, TRUE, {}},
        {"a failed read visits nothing", "\x01\r\nA\r\n", -1, FALSE, {}},
        {"only the bytes read are scanned", "\x01\r\nA\r\nB\r\n", 6, TRUE, {"", "A"}},
        {"tabs and high bytes are text", "\x01\r\n\tcaf\xE9\r\n", -2, TRUE, {"", "\tcaf\xE9"}},
        {"a zero byte ends its line early", std::string("\x01\r\nab\0cd\r\n", 10), -2, TRUE, {"", "ab"}},
        {"a cut line is dropped", "\x01\r\nA\r\nunfinished", -2, TRUE, {"", "A"}},
    };
    for (const SplitCase& c : cases) {
        std::string block = c.bytes + '\0';
        int16_t bytesRead = c.bytesRead == -2 ? (int16_t)c.bytes.size() : c.bytesRead;
        CookieLines.count = 0;
        EXPECT_EQ(SplitCookieLines(block.data(), bytesRead), c.found) << c.what;
        EXPECT_EQ(ShownLines(), c.lines) << c.what;
    }
}

TEST(CookieScan, ClearsOnlyLineEndsAndTheEndingMarker)
{
    std::string bytes = "pre\r\n\x01\r\nab\ncd\r\n\x01tail\r\n";
    std::string block = bytes + '\0';
    CookieLines.count = 0;
    SplitCookieLines(block.data(), (int16_t)bytes.size());
    std::string expected = bytes;
    size_t endingMarker = bytes.find('\x01', bytes.find('\x01') + 1);
    // Line ends before the first marker are cleared too, and so is the lone LF between ab and cd,
    // though it closes no line. The first marker stays, and nothing behind the second one is
    // touched.
    for (size_t i = 0; i < endingMarker; i++)
        if (expected[i] == '\r' || expected[i] == '\n') expected[i] = 0;
    expected[endingMarker] = 0;
    EXPECT_EQ(block.substr(0, bytes.size()), expected);
}

TEST(CookieScan, ShowsAtMost79TextLines)
{
    std::string bytes = "\x01\r\n";
    for (int i = 1; i <= 85; i++) bytes += "L" + std::to_string(i) + "\r\n";
    std::string block = bytes + '\0';
    CookieLines.count = 0;
    EXPECT_TRUE(SplitCookieLines(block.data(), (int16_t)bytes.size()));
    // Entry 0 is the empty line of the marker, so text line n sits at index n.
    ASSERT_EQ(CookieLines.count, COOKIE_MAX_LINES);
    EXPECT_STREQ(CookieLines.line[1], "L1");
    EXPECT_STREQ(CookieLines.line[79], "L79");
    // The scan ends at the CR that closes line 79: the LF behind it is left alone.
    EXPECT_EQ(block[bytes.find("L79") + 4], '\n');
}

class CookiePick : public CoreTest {
protected:
    // Runs the pick's file steps on a file with the generator at this seed.
    std::vector<std::string> PickWithSeed(const std::string& path, WORD seed)
    {
        // With X in every byte, a line that lacks its terminating zero shows up as wrong text
        // instead of passing by luck.
        std::memset(block, 'X', sizeof block);
        OFSTRUCT info;
        HFILE file = OpenFile(path.c_str(), &info, OF_READ);
        EXPECT_NE(file, HFILE_ERROR);
        if (file == HFILE_ERROR) return {};
        SeedCookieRandom(seed);
        ReadRandomCookie(file, block);
        _lclose(file);
        for (int16_t k = 0; k < CookieLines.count; k++) {
            EXPECT_GE(CookieLines.line[k], block);
            EXPECT_LE(CookieLines.line[k] + std::strlen(CookieLines.line[k]), block + COOKIE_BLOCK_SIZE);
        }
        return ShownLines();
    }

    char block[COOKIE_BLOCK_BUFFER_SIZE];
};

TEST_F(CookiePick, TakesTheCookieWhoseMarkerIsAtOrAfterTheOffset)
{
    const std::string first = "\x01\r\nFirst\r\n";
    const DWORD size = 3000;
    // The lower bound leaves room for the 10 bytes of the first cookie, the upper one for the 21
    // bytes of Second and Third.
    WORD seed = SeedForOffsetBetween(size, 200, 2800);
    DWORD offset = OffsetAfterSeed(seed, size);

    // With its marker at the offset, Second opens the block. One byte earlier the marker is missed
    // and the scan runs on to Third, whose marker is then at offset + 10.
    struct { DWORD secondMarkerAt; std::vector<std::string> picked; } cases[] = {
        {offset, {"", "Second"}},
        {offset - 1, {"", "Third"}},
    };
    for (auto& [markerAt, picked] : cases) {
        std::string bytes = first + Filler(markerAt - first.size()) + "\x01\r\nSecond\r\n\x01\r\nThird\r\n";
        bytes += Filler(size - bytes.size());
        ASSERT_EQ(bytes.size(), size);
        EXPECT_EQ(PickWithSeed(WriteFile("cookies.dat", bytes), seed), picked) << "marker at " << markerAt;
    }
}

TEST_F(CookiePick, FallsBackToTheFirstCookieWhenTheBlockHoldsNoMarker)
{
    const std::string first = "\x01\r\nFirst\r\nline\r\n";
    const std::vector<std::string> firstLines = {"", "First", "line"};
    const DWORD size = 20000;
    // The upper bound must leave room for a block and the cookie written at its end, otherwise
    // size - far.size() would wrap to a huge length.
    WORD seed = SeedForOffsetBetween(size, 200, size - 4200);
    DWORD offset = OffsetAfterSeed(seed, size);

    // After the last marker of the file, and a marker just out of the block's reach.
    std::string afterLast = first + Filler(size - first.size());
    EXPECT_EQ(PickWithSeed(WriteFile("after.dat", afterLast), seed), firstLines);

    std::string far = first + Filler(offset + COOKIE_BLOCK_SIZE - first.size()) + "\x01\r\nFar\r\n";
    far += Filler(size - far.size());
    EXPECT_EQ(PickWithSeed(WriteFile("far.dat", far), seed), firstLines);

    // One byte nearer, the marker is the block's last byte: found, no line, no second read.
    std::string edge = first + Filler(offset + COOKIE_BLOCK_SIZE - 1 - first.size()) + "\x01\r\nEdge\r\n";
    edge += Filler(size - edge.size());
    EXPECT_EQ(PickWithSeed(WriteFile("edge.dat", edge), seed), std::vector<std::string>{});
}

TEST_F(CookiePick, ShowsOnlyTheLinesClosedInsideTheBlock)
{
    const DWORD size = 20000;
    WORD seed = SeedForOffsetBetween(size, 200, size - 4200);
    DWORD offset = OffsetAfterSeed(seed, size);
    // The first cookie is 10 bytes long, so the filler ends at the offset and the second marker
    // opens the block. The filler after B has no CR, so that line is never closed.
    std::string bytes = "\x01\r\nFirst\r\n" + Filler(offset - 10) + "\x01\r\nA\r\nB\r\n";
    bytes += Filler(size - bytes.size());
    EXPECT_EQ(PickWithSeed(WriteFile("long.dat", bytes), seed), (std::vector<std::string>{"", "A", "B"}));
}

TEST_F(CookiePick, LinesThatStartPastTheBytesReadAreEmpty)
{
    // The marker and its CR end the file, and a CR directly followed by a CR ends it.
    EXPECT_EQ(PickWithSeed(WriteFile("a.dat", "\x01\r"), 3), std::vector<std::string>{""});
    // The CRs are at 1, 3 and 4. A line starts two bytes after the marker or the last CR that
    // closed one, so the third starts at 5, behind the last byte, where only a zero written by the
    // pick can make it empty.
    EXPECT_EQ(PickWithSeed(WriteFile("b.dat", "\x01\r\n\r\r"), 3), (std::vector<std::string>{"", "", ""}));
}

TEST_F(CookiePick, AnEmptyFileGivesACookieWithoutLines)
{
    // A stale count, so that the pick itself has to bring it to 0.
    CookieLines.count = 3;
    EXPECT_EQ(PickWithSeed(WriteFile("empty.dat", ""), 9), std::vector<std::string>{});
    EXPECT_EQ(CookieLines.count, 0);
}

// Prepares what a full load uses: a window, and SaverSettings with a file, a font and a colour. A
// failed ASSERT in SetUp keeps the test body from running without its window.
class LoadCookie : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        headless::Install(320, 200);
        WNDCLASS windowClass = {};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.hInstance = ProgramInstance;
        windowClass.lpszClassName = "CoreTestWindow";
        ASSERT_NE(RegisterClass(&windowClass), 0);
        window = CreateWindow("CoreTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, ProgramInstance,
                              nullptr);
        ASSERT_NE(window, 0);
        lstrcpy(SaverSettings.CookieFile, WriteFile("cookies.dat", "\x01\r\nOne\r\ntwo\r\n").c_str());
        SaverSettings.TextFont.lfHeight = -19;
        lstrcpy(SaverSettings.TextFont.lfFaceName, "Arial");
        SaverSettings.TextBlue = 255;
    }

    HWND window = 0;
};

TEST_F(LoadCookie, RendersThePickedCookieAndGivesTheBlockBack)
{
    size_t blocksBefore = platform_testing::LiveMemoryBlocks();
    LoadNextCookie(window);
    // The marker line plus One and two. The line pointers are not followed here, because they led
    // into the block that has been given back.
    EXPECT_EQ(CookieLines.count, 3);
    EXPECT_NE(CookieBitmap, 0);
    EXPECT_EQ(platform_testing::LiveMemoryBlocks(), blocksBefore);
}

TEST_F(LoadCookie, BeepsAndChangesNothingWhenTheFileCannotBeOpened)
{
    lstrcpy(SaverSettings.CookieFile, PathOf("missing.dat").c_str());
    CookieLines.count = 5;
    LoadNextCookie(window);
    EXPECT_EQ(headless::BeepCount(), 1);
    EXPECT_EQ(CookieLines.count, 5);
    EXPECT_EQ(CookieBitmap, 0);
}

TEST_F(LoadCookie, ShowsNotEnoughMemoryAndKeepsThePreviousCookie)
{
    std::string shownText;
    // The message box waits inside LoadNextCookie, so this handler has to deal with it from there:
    // it looks for the text among the box's child windows, then presses Enter so that the load can
    // return.
    headless::SetIdleHandler([&] {
        HWND box = GetActiveWindow();
        if (!box || box == window) return headless::IdleAction::Stuck;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char text[64];
            GetWindowText(child, text, sizeof text);
            if (lstrcmp(text, "Not Enough Memory") == 0) shownText = text;
        }
        headless::PressKey(VK_RETURN);
        return headless::IdleAction::Continue;
    });
    size_t blocksBefore = platform_testing::LiveMemoryBlocks();
    CookieLines.count = 4;
    // Armed right before the load, so that no allocation made while preparing the test uses up the
    // one failure.
    platform_testing::FailNextLocalAllocs(1);
    LoadNextCookie(window);
    EXPECT_EQ(shownText, "Not Enough Memory");
    EXPECT_EQ(CookieLines.count, 4);
    EXPECT_EQ(CookieBitmap, 0);
    EXPECT_EQ(platform_testing::LiveMemoryBlocks(), blocksBefore);
}
