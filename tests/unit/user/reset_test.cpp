// The tests' reset of the layer: whatever a test leaves behind, the next one starts as a
// fresh process does.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/include/platform_testing.h"
#include "platform/present/presentation.h"
#include "platform/testing/driver.h"

namespace {

int HookCalls = 0;

LRESULT CountingHook(int code, WPARAM wParam, LPARAM lParam)
{
    ++HookCalls;
    return 1;
}

// What the layer hands out first after start-up, which a reset must hand out again.
struct FirstValues {
    HWND window = 0;
    HBRUSH brush = 0;
    HGDIOBJ stockBrush = 0;
    HLOCAL block = 0;
    UINT message = 0;
    UINT timer = 0;
    size_t windows = 0, gdiObjects = 0, memoryBlocks = 0, procInstances = 0;
    bool operator==(const FirstValues&) const = default;
};

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT Exported() { return 0; }

FirstValues TakeFirstValues()
{
    headless::Install(200, 100);
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = 1;
    wc.lpszClassName = "Left";
    EXPECT_NE(RegisterClass(&wc), 0) << "the class of an earlier test is still there";
    FirstValues v;
    v.window = CreateWindow("Left", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 1, nullptr);
    v.brush = CreateSolidBrush(RGB(1, 2, 3));
    v.stockBrush = GetStockObject(WHITE_BRUSH);
    v.block = LocalAlloc(LMEM_FIXED, 16);
    v.message = RegisterWindowMessage("Left behind");
    v.timer = SetTimer(0, 0, 10, nullptr);
    v.windows = platform_testing::LiveWindows();
    v.gdiObjects = platform_testing::LiveGdiObjects();
    v.memoryBlocks = platform_testing::LiveMemoryBlocks();
    v.procInstances = platform_testing::LiveProcInstances();
    return v;
}

TEST(PlatformReset, LeavesNothingOfTheLastTestAndHandsOutWhatAFreshProcessDoes)
{
    platform_testing::ResetPlatform();
    EXPECT_FALSE(platform::HasPresentation());
    const FirstValues fresh = TakeFirstValues();

    // A test that ends in the middle of everything.
    HWND owner = fresh.window;
    HWND child = CreateWindow("Left", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner, 0, 1, nullptr);
    SetFocus(child);
    SetCapture(owner);
    SetTimer(owner, 7, 50, nullptr);
    SetWindowsHook(WH_MSGFILTER, CountingHook);
    GetSystemMenu(owner, FALSE);
    HDC dc = GetDC(owner);
    SelectObject(dc, fresh.brush);
    MakeProcInstance(Exported, 1);
    GlobalAlloc(GMEM_MOVEABLE, 64);
    headless::PressKey(VK_CAPITAL);
    headless::RunPending();
    PostQuitMessage(3);
    char path[] = "/tmp/quoravel-reset-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    OFSTRUCT of{};
    const HFILE file = OpenFile(path, &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_NE(GetKeyState(VK_CAPITAL) & 1, 0);

    platform_testing::ResetPlatform();

    EXPECT_FALSE(platform::HasPresentation());
    EXPECT_EQ(_lclose(file), HFILE_ERROR) << "the file was left open";
    std::remove(path);

    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    // The same handles, numbers and counts, so nothing of the first run was kept.
    const FirstValues again = TakeFirstValues();
    EXPECT_EQ(again, fresh);
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit came through the reset";
    HookCalls = 0;
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(HookCalls, 0);
    platform_testing::ResetPlatform();   // as a process of its own would end
}

}  // namespace
