// ORBEX's About box: modal over its owner, showing the caller's icon and texts.
#include "tests/unit/help/help_fixture.h"

#include <functional>
#include <vector>

#include "platform/include/orbex.h"
#include "platform/kernel/module.h"

namespace help_test {
namespace {

// Long enough to need wrapping, yet within the 127 characters that Caption can return: this text
// has 116. A longer one would be cut and the comparisons with it would fail.
constexpr char kAboutText[] = "Parlavine Screen Saver - Bounces randomly selected sayings around. Have your own "
                              "cookie file? Please send me a copy.";

// What the box showed, copied while it was open, since the window is gone once AboutBox returns.
// Entry i of textRects belongs to entry i of texts.
struct Seen {
    HWND box = 0, owner = 0;
    // Starts as true so that a box that was never recorded fails the check for a disabled owner.
    bool ownerEnabled = true;
    std::string caption;
    std::vector<std::string> texts;   // of the visible static controls, in screen rectangles
    std::vector<RECT> textRects;
    HICON icon = 0;
    RECT boxRect{}, okRect{};
};

class AboutBoxTest : public HelpTest {
protected:
    void SetUp() override
    {
        // The base must run first: it installs the headless screen on which the owner window is
        // then created.
        HelpTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "AboutOwner";
        RegisterClass(&wc);
        Owner = CreateWindow("AboutOwner", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200, 0, 0, 0,
                             nullptr);
        Icon = LoadIcon(platform::RegisterModule(&QuoravelResources), MAKEINTRESOURCE(100));
    }

    // Shows the box; at its first wait records what it shows, then plays the ending.
    int Show(const char* second, std::function<void(const Seen&)> end)
    {
        bool recorded = false;
        headless::SetIdleHandler([&] {
            // The handler runs when the message loop has nothing left to do. Coming here again
            // means the ending did not close the box, so it answers Stuck instead of playing the
            // ending a second time.
            if (recorded) return headless::IdleAction::Stuck;
            recorded = true;
            Record();
            end(Box);
            return headless::IdleAction::Continue;
        });
        // The call returns only when the box has closed, so recording and ending both have to
        // happen inside the idle handler.
        const int result = AboutBox(Owner, kAboutText, second, Icon);
        // The handler refers to locals of this function and must be removed before they go out of
        // scope.
        headless::SetIdleHandler(nullptr);
        EXPECT_TRUE(recorded);
        return result;
    }

    void Record()
    {
        // The box has just opened over its disabled owner, so it is the active window; everything
        // else is found from this handle.
        Box.box = GetActiveWindow();
        Box.owner = GetWindow(Box.box, GW_OWNER);
        Box.ownerEnabled = IsWindowEnabled(Owner);
        Box.caption = Caption(Box.box);
        GetWindowRect(Box.box, &Box.boxRect);
        GetWindowRect(GetDlgItem(Box.box, IDOK), &Box.okRect);
        for (HWND child = GetWindow(Box.box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = {0};
            GetClassName(child, name, sizeof name);
            // Buttons and hidden static controls are left out, so a text that is not shown never
            // gets into the record.
            if (lstrcmpi(name, "STATIC") != 0 || !IsWindowVisible(child)) continue;
            // A static control without an icon answers 0, which must not overwrite the icon found
            // on another one.
            if (HICON icon = static_cast<HICON>(SendMessage(child, STM_GETICON, 0, 0))) Box.icon = icon;
            const std::string text = Caption(child);
            if (text.empty()) continue;
            Box.texts.push_back(text);
            // The rectangle is filled in place right after its text is added, which keeps the two
            // vectors in step.
            GetWindowRect(child, &Box.textRects.emplace_back());
        }
    }

    static void Click(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    HWND Owner = 0;
    HICON Icon = 0;
    Seen Box;
};

TEST_F(AboutBoxTest, IsModalOverItsOwnerAndShowsIconAndText)
{
    ASSERT_TRUE(Icon);
    // The ending clicks OK at its place on the screen, so the button must be visible and
    // reachable, not just present.
    EXPECT_EQ(Show("", [](const Seen& s) { Click(GetDlgItem(s.box, IDOK)); }), IDOK);
    EXPECT_EQ(Box.owner, Owner);
    EXPECT_FALSE(Box.ownerEnabled);
    EXPECT_EQ(Box.caption, "About");
    EXPECT_EQ(Box.texts, std::vector<std::string>{kAboutText}) << "an empty second text shows nothing";
    EXPECT_EQ(Box.icon, Icon);
    // The text is wrapped onto several lines inside the box.
    const RECT text = Box.textRects.at(0);
    // More than 20 pixels is taller than one line of text.
    EXPECT_GT(text.bottom - text.top, 20);
    EXPECT_GE(text.left, Box.boxRect.left);
    EXPECT_LE(text.right, Box.boxRect.right);
    EXPECT_LT(text.bottom, Box.okRect.top);
    EXPECT_LT(Box.okRect.bottom, Box.boxRect.bottom);

    // By the time the call returns, the owner must accept input again and the box must be
    // destroyed.
    EXPECT_TRUE(IsWindowEnabled(Owner));
    EXPECT_FALSE(IsWindow(Box.box));
}

TEST_F(AboutBoxTest, ShowsASecondTextBelowTheFirst)
{
    Show("Version 1.50", [](const Seen&) { headless::PressKey(VK_RETURN); });
    ASSERT_EQ(Box.texts, (std::vector<std::string>{kAboutText, "Version 1.50"}));
    EXPECT_GE(Box.textRects[1].top, Box.textRects[0].bottom);
    EXPECT_LT(Box.textRects[1].bottom, Box.okRect.top);
}

TEST_F(AboutBoxTest, EndsOnEnterEscAndClose)
{
    // F4 with its last flag set is the keyboard way to close a window. All three endings give
    // IDOK, Esc included.
    const std::function<void(const Seen&)> endings[] = {
        [](const Seen&) { headless::PressKey(VK_RETURN); },
        [](const Seen&) { headless::PressKey(VK_ESCAPE); },
        [](const Seen&) { headless::PressKey(VK_F4, false, false, true); },
    };
    for (const auto& end : endings) {
        // Record appends to the vectors, so each round needs an empty record, and one without the
        // handle of the previous box.
        Box = Seen{};
        EXPECT_EQ(Show(nullptr, end), IDOK);
        EXPECT_FALSE(IsWindow(Box.box));
        EXPECT_TRUE(IsWindowEnabled(Owner));
    }
}

TEST_F(AboutBoxTest, WorksWithoutOwnerOrIcon)
{
    // Show always passes Owner and Icon, so this test calls AboutBox itself, with a handler that
    // only presses Enter.
    headless::SetIdleHandler([] {
        headless::PressKey(VK_RETURN);
        return headless::IdleAction::Continue;
    });
    EXPECT_EQ(AboutBox(0, nullptr, nullptr, 0), IDOK);
    headless::SetIdleHandler(nullptr);
}

}  // namespace
}  // namespace help_test
