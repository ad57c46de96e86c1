#include "control_fixture.h"

namespace controls_test {

ControlTest* ControlTest::Current = nullptr;

LRESULT ControlTest::HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ControlTest* test = Current;
    switch (msg) {
    case WM_COMMAND:
        if (test) test->received_.push_back({msg, wParam, LOWORD(lParam), HIWORD(lParam)});
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (test) {
            test->received_.push_back({msg, wParam, LOWORD(lParam), HIWORD(lParam)});
            if (test->onScroll_) test->onScroll_(wParam, LOWORD(lParam), HIWORD(lParam));
        }
        return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        if (test && test->onOwnerItem_) test->onOwnerItem_(msg, lParam);
        return TRUE;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void ControlTest::SetUp()
{
    platform_testing::ResetPlatform();
    headless::Install(640, 480);
    platform::RegisterControlClasses();
    Current = this;
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "ControlTestHost";
    RegisterClass(&wc);
    host_ = CreateWindowEx(0, "ControlTestHost", "Host", WS_POPUP | WS_VISIBLE, kHostX, kHostY, 400, 300, 0, 0, 0,
                           nullptr);
    ASSERT_NE(host_, 0);
    Run();
}

void ControlTest::TearDown()
{
    // Current is cleared only afterwards, so messages sent during the destruction still find the
    // fixture.
    if (IsWindow(host_)) DestroyWindow(host_);
    Current = nullptr;
}

HWND ControlTest::Create(LPCSTR windowClass, LPCSTR text, DWORD style, int x, int y, int width, int height, int id)
{
    // For a child window the menu argument is its id, the one CodesFrom filters by.
    HWND hwnd = CreateWindowEx(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, host_,
                               static_cast<HMENU>(id), 0, nullptr);
    EXPECT_NE(hwnd, 0) << windowClass;
    Run();
    return hwnd;
}

POINT ControlTest::At(HWND control, int x, int y)
{
    POINT pt{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    ClientToScreen(control, &pt);
    return pt;
}

void ControlTest::Click(HWND control, int x, int y)
{
    Press(control, x, y);
    Release(control, x, y);
}

void ControlTest::Press(HWND control, int x, int y)
{
    POINT pt = At(control, x, y);
    headless::MovePointer(pt.x, pt.y);
    headless::ButtonDown(1, pt.x, pt.y);
    Run();
}

void ControlTest::MoveTo(HWND control, int x, int y)
{
    POINT pt = At(control, x, y);
    headless::MovePointer(pt.x, pt.y);
    Run();
}

void ControlTest::Release(HWND control, int x, int y)
{
    POINT pt = At(control, x, y);
    // No pointer move is sent here, so a drag needs a MoveTo to its end point first.
    headless::ButtonUp(1, pt.x, pt.y);
    Run();
}

void ControlTest::Focus(HWND control)
{
    SetFocus(control);
    Run();
}

std::vector<WORD> ControlTest::CodesFrom(int id) const
{
    std::vector<WORD> codes;
    for (const Notification& n : received_)
        if (n.message == WM_COMMAND && n.wParam == id) codes.push_back(n.high);
    return codes;
}

std::vector<Notification> ControlTest::Scrolls() const
{
    std::vector<Notification> scrolls;
    for (const Notification& n : received_)
        if (n.message != WM_COMMAND) scrolls.push_back(n);
    return scrolls;
}

uint32_t ControlTest::Pixel(HWND control, int x, int y)
{
    UpdateWindow(control);
    Run();
    POINT pt = At(control, x, y);
    return headless::ScreenPixel(pt.x, pt.y);
}

std::vector<uint32_t> ControlTest::ClientPixels(HWND control)
{
    UpdateWindow(control);
    Run();
    RECT client;
    GetClientRect(control, &client);
    const platform::Surface& screen = headless::Screen();
    POINT origin = At(control, 0, 0);
    std::vector<uint32_t> pixels;
    // Points off the screen count as 0, so the result has one entry for every client pixel and two
    // controls of equal size compare position by position.
    for (int y = origin.y; y < origin.y + client.bottom; ++y)
        for (int x = origin.x; x < origin.x + client.right; ++x)
            pixels.push_back(x >= 0 && y >= 0 && x < screen.width && y < screen.height ? screen.Row(y)[x] : 0);
    return pixels;
}

}  // namespace controls_test
