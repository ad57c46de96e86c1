// EnumFontFamilies: every installed family once, or the faces of one family, described as
// CreateFontIndirect draws them, until the callback says stop.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "platform/present/headless/headless.h"

namespace {

// Lists fonts through EnumFontFamilies and checks which faces come back, in what order and with
// what answer. Enumerate hands the address of a Listing to the call as its LPARAM, and Record
// casts it back and appends one Enumerated per callback. The tests then read the filled Listing,
// often through Styles, which reduces it to weight and italic pairs. The fixture's DC must exist
// before Enumerate is called, so SetUp installs the headless screen first.
struct Enumerated {
    LOGFONT logfont;
    TEXTMETRIC metrics;
    int fontType;
};

struct Listing {
    std::vector<Enumerated> seen;
    int stopAfter = 0;   // the callback answers 0 at this call; 0 never stops
};

// Answers 2 to go on, not the customary 1, so a result of 2 can only have come from here. The size
// is compared after the push: with stopAfter 3 the third face is still recorded and then answered
// with 0, while stopAfter 0 never matches a size of at least 1.
int Record(const LOGFONT* logfont, const TEXTMETRIC* metrics, int fontType, LPARAM lParam)
{
    auto* listing = reinterpret_cast<Listing*>(lParam);
    // Both structures are copied, so the listing does not depend on the pointers after the
    // callback returns.
    listing->seen.push_back({*logfont, *metrics, fontType});
    return static_cast<int>(listing->seen.size()) == listing->stopAfter ? 0 : 2;
}

class FontEnumTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Install(640, 480);
        Dc = CreateCompatibleDC(0);
        ASSERT_NE(Dc, 0);
    }
    void TearDown() override { DeleteDC(Dc); }

    Listing Enumerate(const char* family, int stopAfter = 0, int* answer = nullptr)
    {
        Listing listing;
        listing.stopAfter = stopAfter;
        const int result = EnumFontFamilies(Dc, family, Record, reinterpret_cast<LPARAM>(&listing));
        if (answer) *answer = result;
        return listing;
    }

    // Keeps enumeration order, so comparing two results checks order and count as well as content;
    // a bold italic face gives {700, 1}.
    static std::vector<std::pair<int, int>> Styles(const Listing& listing)
    {
        std::vector<std::pair<int, int>> styles;
        for (const Enumerated& e : listing.seen) styles.emplace_back(e.logfont.lfWeight, e.logfont.lfItalic);
        return styles;
    }

    HDC Dc = 0;
};

TEST_F(FontEnumTest, EveryFamilyComesOnceInOrderWithoutRegardToCase)
{
    int answer = 0;
    const Listing all = Enumerate(nullptr, 0, &answer);
    EXPECT_EQ(answer, 2) << "the callback's last answer";
    std::vector<std::string> names;
    for (const Enumerated& e : all.seen) {
        names.emplace_back(e.logfont.lfFaceName);
        EXPECT_EQ(e.fontType, TRUETYPE_FONTTYPE) << names.back();
        EXPECT_GT(e.metrics.tmHeight, 0) << names.back();
    }
    for (const char* expected : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // Strictly less, so two names that differ only in case compare as 0 and fail: this checks
    // uniqueness as well as order.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0) << names[i];
    // A family is shown by its upright regular face.
    auto sans = std::find(names.begin(), names.end(), "Liberation Sans") - names.begin();
    EXPECT_EQ(all.seen[sans].logfont.lfWeight, FW_NORMAL);
    EXPECT_EQ(all.seen[sans].logfont.lfItalic, 0);
    EXPECT_EQ(Enumerate("").seen.size(), all.seen.size()) << "an empty name is every family too";
}

// Liberation is installed in two versions: each style is still one face.
TEST_F(FontEnumTest, AFamilyGivesEachOfItsFacesAsCreateFontDrawsThem)
{
    const Listing sans = Enumerate("Liberation Sans");
    // The order is part of the expectation: upright before italic, and regular before bold within
    // each.
    const std::vector<std::pair<int, int>> styles = {{FW_NORMAL, 0}, {FW_BOLD, 0}, {FW_NORMAL, 1}, {FW_BOLD, 1}};
    EXPECT_EQ(Styles(sans), styles);
    for (const Enumerated& e : sans.seen) {
        EXPECT_STREQ(e.logfont.lfFaceName, "Liberation Sans");
        HFONT font = CreateFontIndirect(&e.logfont);
        HGDIOBJ old = SelectObject(Dc, font);
        TEXTMETRIC drawn{};
        GetTextMetrics(Dc, &drawn);
        // The old font goes back into the DC first, because a font must not be deleted while it is
        // selected.
        SelectObject(Dc, old);
        DeleteObject(font);
        EXPECT_EQ(e.metrics.tmHeight, drawn.tmHeight);
        EXPECT_EQ(e.metrics.tmAveCharWidth, drawn.tmAveCharWidth);
        EXPECT_EQ(e.metrics.tmWeight, e.logfont.lfWeight);
        EXPECT_EQ(e.metrics.tmItalic, e.logfont.lfItalic);
    }
    const Listing mono = Enumerate("Liberation Mono");
    // Without this an empty listing would pass the loop below unchecked.
    ASSERT_FALSE(mono.seen.empty());
    // The low two bits hold the pitch and the higher bits the family, so 0x31 masks to 1,
    // FIXED_PITCH.
    for (const Enumerated& e : mono.seen) EXPECT_EQ(e.logfont.lfPitchAndFamily & 0x03, FIXED_PITCH);
}

// The platform's own faces are the installed families that draw them; a name is matched
// without regard to case.
TEST_F(FontEnumTest, APlatformFaceNameGivesTheFamilyThatStandsInForIt)
{
    const struct {
        const char* asked;
        // The name each face must report, which is the installed family and not the name asked
        // for.
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"liberation sans", "Liberation Sans"},
        {"Helv", "Liberation Sans Narrow"},
    };
    for (const auto& c : cases) {
        const Listing listing = Enumerate(c.asked);
        ASSERT_FALSE(listing.seen.empty()) << c.asked;
        for (const Enumerated& e : listing.seen) EXPECT_STREQ(e.logfont.lfFaceName, c.family) << c.asked;
        EXPECT_EQ(Styles(listing), Styles(Enumerate(c.family))) << c.asked;
    }
}

TEST_F(FontEnumTest, TheCallbackStopsItWithZero)
{
    // Starts at a value the callback never gives, so the 0 below must come from the call.
    int answer = -1;
    EXPECT_EQ(Enumerate("Liberation Sans", 1, &answer).seen.size(), 1u);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Enumerate(nullptr, 3, &answer).seen.size(), 3u);
    EXPECT_EQ(answer, 0);
}

TEST_F(FontEnumTest, AnUnknownNameOrNoDcGivesNoFace)
{
    int answer = 0;
    // The second name is only the beginning of installed names, so a prefix must not match.
    for (const char* name : {"No Such Family", "Liberation"}) {
        EXPECT_TRUE(Enumerate(name, 0, &answer).seen.empty()) << name;
        // 1 is neither of Record's answers, which tells an empty enumeration from a stopped one.
        EXPECT_EQ(answer, 1) << "not stopped by the callback";
    }
    Listing listing;
    // A missing DC or callback gives 0, unlike the 1 for an unknown name.
    EXPECT_EQ(EnumFontFamilies(0, nullptr, Record, reinterpret_cast<LPARAM>(&listing)), 0);
    EXPECT_EQ(EnumFontFamilies(Dc, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(listing.seen.empty());
}

}  // namespace
