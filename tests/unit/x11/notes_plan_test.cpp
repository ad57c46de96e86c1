// Showing a changed rectangle from a surface's notes: which fills and copies paint it, in
// which order, and when only the pixels can.
#include <gtest/gtest.h>

#include <vector>

#include "platform/present/x11/notes_plan.h"

namespace {

using platform::ScreenRect;
using platform::Surface;
using Kind = platform::SurfaceNote::Kind;

// Each test paints on a Surface, and Plan has PlanFromNotes turn the surface's notes into steps
// for a changed rectangle. The steps are flattened into Step values, so that a whole plan compares
// with a literal list, order included. Rectangles are left, top, right, bottom, with right and
// bottom exclusive.
struct Step {
    Kind kind;
    ScreenRect area;
    bool pixelsAreTheSource;
    bool operator==(const Step& o) const
    {
        return kind == o.kind && area.left == o.area.left && area.top == o.area.top && area.right == o.area.right &&
               area.bottom == o.area.bottom && pixelsAreTheSource == o.pixelsAreTheSource;
    }
};

// GoogleTest finds this by argument lookup and prints steps with it when a comparison fails.
void PrintTo(const Step& s, std::ostream* os)
{
    *os << (s.kind == Kind::Fill ? "Fill" : "Copy") << " " << s.area.left << "," << s.area.top << "-" << s.area.right
        << "," << s.area.bottom << (s.pixelsAreTheSource ? " whole" : "");
}

bool Plan(const Surface& surface, const ScreenRect& changed, std::vector<Step>& out)
{
    std::vector<platform::x11::NoteStep> steps;
    const bool covered = platform::x11::PlanFromNotes(surface.Notes(), changed, steps);
    // Emptied first, so a test can pass the same vector to several calls.
    out.clear();
    for (const auto& s : steps) out.push_back({s.note->kind, s.area, s.pixelsAreTheSource});
    return covered;
}

TEST(NotesPlan, AFreshSurfaceIsOneFill)
{
    Surface s(640, 480);
    std::vector<Step> steps;
    EXPECT_TRUE(Plan(s, {0, 0, 640, 480}, steps));
    EXPECT_EQ(steps, (std::vector<Step>{{Kind::Fill, {0, 0, 640, 480}, false}}));
}

TEST(NotesPlan, AClearedScreenWithTheNewCookieIsAFillAndThenACopy)
{
    Surface s(640, 480), cookie(200, 40);
    s.Filled(0, 0, 640, 480, 0);
    // The target is 200 by 40, the cookie's full size, and nothing is painted over it later, so
    // its step expects true.
    s.CopyFrom(cookie, 100, 50, 300, 90, 0, 0);
    std::vector<Step> steps;
    EXPECT_TRUE(Plan(s, {0, 0, 640, 480}, steps));
    EXPECT_EQ(steps, (std::vector<Step>{{Kind::Fill, {0, 0, 640, 480}, false}, {Kind::Copy, {100, 50, 300, 90}, true}}));
}

TEST(NotesPlan, AMovingBitmapIsOneCopyAtEachTickWhateverItLeftBehind)
{
    Surface s(640, 480), cookie(200, 40);
    for (int t = 0; t < 20; ++t) s.CopyFrom(cookie, 10 + t, 10 + t, 210 + t, 50 + t, 0, 0);
    std::vector<Step> steps;
    // The last tick has t = 19, which puts the copy at 29,29-229,69: exactly the changed
    // rectangle, so no earlier copy shows in it.
    EXPECT_TRUE(Plan(s, {29, 29, 229, 69}, steps));
    EXPECT_EQ(steps, (std::vector<Step>{{Kind::Copy, {29, 29, 229, 69}, true}}));
}

TEST(NotesPlan, ACopyPaintedOverInPartStillShowsButCannotStandForItsSource)
{
    Surface s(640, 480), bitmap(100, 100);
    s.CopyFrom(bitmap, 0, 0, 100, 100, 0, 0);
    // Covers the copy's lower right quarter. The plan clips this fill to the changed rectangle,
    // 50,50-100,100, and must keep it after the copy, or the bitmap would hide it.
    s.Filled(50, 50, 150, 150, 0xFF0000);
    std::vector<Step> steps;
    EXPECT_TRUE(Plan(s, {0, 0, 100, 100}, steps));
    EXPECT_EQ(steps, (std::vector<Step>{{Kind::Copy, {0, 0, 100, 100}, false}, {Kind::Fill, {50, 50, 100, 100}, false}}));
}

TEST(NotesPlan, PixelsNoNoteDescribesLeaveOnlyThePut)
{
    Surface s(640, 480), cookie(200, 40);
    s.Filled(0, 0, 640, 480, 0);
    s.CopyFrom(cookie, 100, 50, 300, 90, 0, 0);
    s.Wrote(120, 60, 121, 61);   // takes both notes away
    std::vector<Step> steps;
    EXPECT_FALSE(Plan(s, {100, 50, 300, 90}, steps));
    s.Filled(0, 0, 320, 480, 0);
    // The fill ends at x = 320, so columns 320 to 339 have no note; one uncovered part fails the
    // whole plan.
    EXPECT_FALSE(Plan(s, {300, 0, 340, 10}, steps)) << "half outside the fill";
    // Lies wholly inside the new fill, so notes serve again after an unnoted write.
    EXPECT_TRUE(Plan(s, {10, 0, 300, 10}, steps));
}

}  // namespace
