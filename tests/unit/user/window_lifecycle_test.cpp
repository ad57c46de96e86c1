// Creating and destroying windows, classes, handles and the properties a window keeps.
#include "tests/unit/user/user_fixture.h"

#include <set>

using namespace user_test;

namespace {

using WindowLifecycle = UserTest;

// Sends from inside WM_CREATE must reach the half-created window's own procedure, two levels deep.
// WM_USER + 1 arrives with 20 and adds the answer of WM_USER + 2, which is 22, so the outer send
// returns 42.
TEST_F(WindowLifecycle, SendMessageWorksReentrantlyDuringCreate)
{
    HWND seenInCreate = 0;
    LRESULT nested = 0;
    char text[16] = {0};
    Answer = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            seenInCreate = h;
            nested = SendMessage(h, WM_USER + 1, 20, 0);
            // The title must already be readable here, before CreateWindow has returned the handle
            // to its caller.
            GetWindowText(h, text, sizeof text);
            return 0;
        }
        if (msg == WM_USER + 1) return wParam + SendMessage(h, WM_USER + 2, 1, 0);
        if (msg == WM_USER + 2) return 22;
        // WM_NCCREATE takes this path too, so its default processing runs before WM_CREATE
        // arrives.
        return std::nullopt;
    };
    HWND h = CreateWindow("Recorder", "named", WS_POPUP, 0, 0, 10, 10, 0, 0, kInstance, nullptr);
    ASSERT_NE(h, 0);
    EXPECT_EQ(seenInCreate, h);
    EXPECT_EQ(nested, 42);
    EXPECT_STREQ(text, "named");
    // WM_NCCREATE comes before WM_CREATE, and both before CreateWindow returns.
    auto order = Sequence({WM_NCCREATE, WM_CREATE});
    // The size check guards the two index reads below, and also shows that each message came
    // exactly once.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].second, WM_NCCREATE);
    EXPECT_EQ(order[1].second, WM_CREATE);
}

// A -1 from WM_CREATE makes creation fail, yet the window has already had a handle and may hold
// resources. The handler keeps that handle and starts a timer on it, so the test can check that
// both are gone afterwards.
TEST_F(WindowLifecycle, CreateFailsAndLeavesNothingWhenCreateAnswersMinusOne)
{
    HWND refused = 0;
    Answer = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            refused = h;
            SetTimer(h, 1, 10, nullptr);
            return -1;
        }
        return std::nullopt;
    };
    EXPECT_EQ(Popup(0, 0, 50, 50), 0);
    EXPECT_FALSE(IsWindow(refused));
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    // The log still finds entries by the dead handle, because it compares the stored number and
    // asks nothing of the window. The refused window gets the full pair of farewell messages, once
    // each.
    EXPECT_EQ(Of(refused, WM_DESTROY).size(), 1u);
    EXPECT_EQ(Of(refused, WM_NCDESTROY).size(), 1u);
    // KillTimer fails because the timer went with its window.
    EXPECT_FALSE(KillTimer(refused, 1));
}

// The tree is p with children a and b, and a has the child a1. WM_DESTROY goes down from the
// parent, so p can still reach its children while handling it. WM_NCDESTROY comes back up, each
// child before its parent: a1, a, b, p. All the WM_DESTROY messages come before the first
// WM_NCDESTROY.
TEST_F(WindowLifecycle, DestroyTellsTheWindowBeforeItsChildrenAndFreesThemInReverse)
{
    HWND p = Popup(0, 0, 200, 200);
    HWND a = Child(p, 1, 0, 0, 50, 50);
    HWND a1 = Child(a, 2, 0, 0, 10, 10);
    HWND b = Child(p, 3, 60, 0, 50, 50);
    // Set on the deepest window, to show that a timer is removed even when its window dies through
    // an ancestor.
    SetTimer(a1, 9, 10, nullptr);
    EXPECT_EQ(platform_testing::LiveWindows(), 4u);
    Log.clear();

    EXPECT_TRUE(DestroyWindow(p));
    using Step = std::pair<HWND, UINT>;
    const std::vector<Step> expected = {{p, WM_DESTROY},   {a, WM_DESTROY},   {a1, WM_DESTROY}, {b, WM_DESTROY},
                                        {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {p, WM_NCDESTROY}};
    EXPECT_EQ(Sequence({WM_DESTROY, WM_NCDESTROY}), expected);
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
    for (HWND h : {p, a, a1, b}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(KillTimer(a1, 9));
    // Destroying a handle that is already dead reports failure.
    EXPECT_FALSE(DestroyWindow(p));
}

// Unlike a child, an owned window gets its WM_DESTROY before the window it depends on.
TEST_F(WindowLifecycle, OwnedWindowsAreDestroyedWithTheirOwner)
{
    HWND owner = Popup(0, 0, 100, 100);
    HWND owned = Popup(10, 10, 50, 50, WS_VISIBLE, owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
    auto order = Sequence({WM_DESTROY});
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].first, owned);
}

// Handles must not be reused soon, or code holding an old one would act on a stranger's window.
// With the first window included, 5001 handles have to be distinct.
TEST_F(WindowLifecycle, AStaleHandleStaysInvalidWhileThousandsOfWindowsComeAndGo)
{
    HWND first = Popup(0, 0, 10, 10, 0);
    DestroyWindow(first);
    // The first handle goes into the set too, so handing it out again would fail the insert as
    // well as the IsWindow check.
    std::set<HWND> seen{first};
    for (int i = 0; i < 5000; ++i) {
        // Style 0 keeps the windows hidden, so showing and activation play no part in the loop.
        HWND h = Popup(0, 0, 10, 10, 0);
        ASSERT_NE(h, 0);
        EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " was handed out twice";
        EXPECT_FALSE(IsWindow(first));
        DestroyWindow(h);
    }
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
}

// One word slot holds two relations: the parent for a child window, the owner for a top-level one.
// GetParent follows the same rule, while GW_OWNER gives 0 for a child.
TEST_F(WindowLifecycle, ParentWordGivesTheParentOfAChildAndTheOwnerOfAPopup)
{
    HWND top = Popup(0, 0, 200, 200);
    HWND child = Child(top, 7, 0, 0, 50, 50);
    // A popup made with a child as its parent is owned by the child's top-level window.
    HWND popup = Popup(10, 10, 50, 50, WS_VISIBLE, child);
    EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), top);
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetWindow(child, GW_OWNER), 0);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 7);
    EXPECT_EQ(GetWindowWord(child, GWW_HINSTANCE), kInstance);
    EXPECT_TRUE(IsChild(top, child));
    EXPECT_FALSE(IsChild(top, popup));
    // An owner can change, but never into a loop.
    HWND other = Popup(0, 0, 10, 10);
    // SetWindowWord returns the previous value, and other had no owner before, so 0 here goes with
    // success.
    EXPECT_EQ(SetWindowWord(other, GWW_HWNDPARENT, popup), 0);
    EXPECT_EQ(GetParent(other), popup);
    // Here 0 proves nothing by itself, since top had no owner either. The GetParent check that
    // follows is what shows the change was refused.
    EXPECT_EQ(SetWindowWord(top, GWW_HWNDPARENT, other), 0);
    EXPECT_EQ(GetParent(top), 0) << "top owns popup, which owns other";
    // Raising the first owner brings the whole chain above it.
    BringWindowToTop(top);
    // Owned windows stay above their owner, so the order from the top is other, popup, top,
    // although top was the window raised.
    EXPECT_EQ(GetWindow(top, GW_HWNDFIRST), other);
    EXPECT_EQ(GetWindow(other, GW_HWNDNEXT), popup);
    // A child needs a parent.
    EXPECT_EQ(CreateWindow("Recorder", "", WS_CHILD, 0, 0, 5, 5, 0, 0, kInstance, nullptr), 0);
}

// GW_CHILD gives the topmost child, which is the first one created; each later sibling goes below
// the ones before it. Both ends of the list answer without wrapping round, as the 0 after c3
// shows.
TEST_F(WindowLifecycle, ChildrenKeepCreationOrderAsTheirZOrder)
{
    HWND top = Popup(0, 0, 200, 200);
    HWND c1 = Child(top, 1, 0, 0, 5, 5), c2 = Child(top, 2, 0, 0, 5, 5), c3 = Child(top, 3, 0, 0, 5, 5);
    EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), 0);
    EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDLAST), c3);
}

// A class is found by its name, ignoring case, together with its instance. One registered with
// instance 0 serves any instance, here 9, while "Mine" belongs to instance 5 and can't be used
// from 9.
TEST_F(WindowLifecycle, ClassNamesMatchWithoutCaseAndGlobalClassesServeEveryInstance)
{
    EXPECT_EQ(Register("RECORDER", 0), 0) << "a second class of the same name and instance";
    EXPECT_NE(Register("Everywhere", 0, 0, 0, 0), 0);
    EXPECT_NE(Register("Mine", 0, 0, 0, 5), 0);
    HWND global = CreateWindow("everywhere", "", WS_POPUP, 0, 0, 5, 5, 0, 0, 9, nullptr);
    EXPECT_NE(global, 0);
    EXPECT_EQ(CreateWindow("Mine", "", WS_POPUP, 0, 0, 5, 5, 0, 0, 9, nullptr), 0);
    EXPECT_NE(CreateWindow("MINE", "", WS_POPUP, 0, 0, 5, 5, 0, 0, 5, nullptr), 0);
    char name[32];
    // The result is the length without the terminating null, 10 for "Everywhere". The name comes
    // back as it was registered, not in the lower case used to create the window.
    EXPECT_EQ(GetClassName(global, name, sizeof name), 10);
    EXPECT_STREQ(name, "Everywhere");
    EXPECT_FALSE(UnregisterClass("Everywhere", 0)) << "a class in use stays";
    // Once its last window is gone the class can be unregistered, and creating from it then fails.
    DestroyWindow(global);
    EXPECT_TRUE(UnregisterClass("EVERYWHERE", 0));
    EXPECT_EQ(CreateWindow("Everywhere", "", WS_POPUP, 0, 0, 5, 5, 0, 0, 9, nullptr), 0);
}

// Setting and reading text are messages, so a window procedure can see them or answer them itself.
TEST_F(WindowLifecycle, TextGoesThroughTheWindowProcedure)
{
    HWND h = Popup(0, 0, 10, 10, 0);
    SetWindowText(h, "Quoravel");
    EXPECT_EQ(Of(h, WM_SETTEXT).size(), 1u);
    char shortBuffer[5];
    // Five bytes hold four characters and the null, so the text is cut to "Quor" and 4 is
    // returned. The stored text keeps its full length of 8.
    EXPECT_EQ(GetWindowText(h, shortBuffer, sizeof shortBuffer), 4);
    EXPECT_STREQ(shortBuffer, "Quor");
    EXPECT_EQ(GetWindowTextLength(h), 8);
    // From here the procedure answers WM_GETTEXT itself. Reading "own" rather than the stored
    // title proves that GetWindowText asks the window.
    Answer = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg != WM_GETTEXT) return std::nullopt;
        lstrcpy(reinterpret_cast<LPSTR>(lParam), "own");
        return 3;
    };
    char text[16];
    GetWindowText(h, text, sizeof text);
    EXPECT_STREQ(text, "own");
}

// The class asks for 8 extra bytes, at offsets 0 to 7. A long takes four of them and a word two,
// and an access that would pass the end is refused with 0 instead of touching memory beyond.
TEST_F(WindowLifecycle, ExtraBytesHoldLongsAndWordsWithinTheirSize)
{
    ASSERT_NE(Register("Roomy", 0, 0, 0, kInstance, 8), 0);
    HWND h = CreateWindow("Roomy", "", WS_POPUP, 0, 0, 5, 5, 0, 0, kInstance, nullptr);
    // DWL_MSGRESULT is offset 0, so this long fills bytes 0 to 3. The 0 returned is the old
    // content: extra bytes start out zeroed.
    EXPECT_EQ(SetWindowLong(h, DWL_MSGRESULT, 0x12345678), 0);
    EXPECT_EQ(GetWindowLong(h, DWL_MSGRESULT), 0x12345678);
    // Bytes 6 and 7 are the last word that fits.
    EXPECT_EQ(SetWindowWord(h, 6, 0xBEEF), 0);
    EXPECT_EQ(GetWindowWord(h, 6), 0xBEEF);
    EXPECT_EQ(SetWindowLong(h, 6, 1), 0) << "a long at 6 would reach past 8 bytes";
    // The refused long must not have written even the two bytes that were in range.
    EXPECT_EQ(GetWindowWord(h, 6), 0xBEEF);
    EXPECT_EQ(GetWindowLong(h, 100), 0);
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE), static_cast<LONG>(WS_POPUP));
    // WS_CHILD is dropped from the new style, while WS_BORDER is taken over. WS_POPUP goes because
    // the new value doesn't include it.
    SetWindowLong(h, GWL_STYLE, WS_CHILD | WS_BORDER);
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE), static_cast<LONG>(WS_BORDER)) << "a top-level window stays one";
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_EQ(platform_testing::LiveWindows(), 0u);
}

// Writes nothing to Log, so an entry there shows that RecordingProc ran.
LRESULT ReplacementProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return msg == WM_USER ? 77 : DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowLifecycle, AProcedureTakenFromOneWindowCanBeGivenToAnotherAndCalledBack)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ReplacementProc;
    // The instance stays 0, which makes the class usable from kInstance below.
    wc.lpszClassName = "Replacement";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND source = CreateWindow("Replacement", "", WS_POPUP, 0, 0, 5, 5, 0, 0, kInstance, nullptr);
    HWND target = Popup(0, 0, 5, 5, 0);
    // The previous procedure comes back as a LONG. The test treats it as a token to hand to
    // CallWindowProc and doesn't call it directly.
    const LONG original = SetWindowLong(target, GWL_WNDPROC, GetWindowLong(source, GWL_WNDPROC));
    ASSERT_NE(original, 0);
    EXPECT_EQ(SendMessage(target, WM_USER, 0, 0), 77);
    Log.clear();
    // Target now runs ReplacementProc, which logs nothing, so the one entry found below must come
    // from the original procedure.
    CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<intptr_t>(original)), target, WM_USER + 5, 0, 0);
    EXPECT_EQ(Of(target, WM_USER + 5).size(), 1u);
    EXPECT_EQ(SetWindowLong(target, GWL_WNDPROC, 12345), 0) << "not a procedure of ours";
}

// Creating a visible popup shows it, sends a single WM_SHOWWINDOW and makes it active. A visible
// child appears without taking activation from its top-level window.
TEST_F(WindowLifecycle, VisibleAtCreationShowsAndActivatesAPopupButNotAChild)
{
    HWND top = Popup(10, 10, 100, 100);
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(Of(top, WM_SHOWWINDOW).size(), 1u);
    HWND child = Child(top, 1, 0, 0, 10, 10);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetActiveWindow(), top);
    HWND hidden = Popup(0, 0, 10, 10, 0);
    EXPECT_FALSE(IsWindowVisible(hidden));
    // The child has WS_VISIBLE itself, yet IsWindowVisible also looks at its ancestors.
    HWND inHidden = Child(hidden, 1, 0, 0, 5, 5);
    EXPECT_FALSE(IsWindowVisible(inHidden)) << "a child shows only while its parent does";
    HWND disabled = Popup(0, 0, 10, 10, WS_DISABLED);
    EXPECT_FALSE(IsWindowEnabled(disabled));
}

}  // namespace
