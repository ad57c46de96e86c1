// The window system's own cost on a 1920x1080 headless screen: a sent message, a posted
// message through GetMessage and DispatchMessage, and a timer tick that fills 600x150
// pixels and has them presented, next to a plain copy of those pixels in the same run.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "platform/testing/driver.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kAreaWidth = 600, kAreaHeight = 150;

HWND Window = 0;
HBRUSH Brush = 0;
int Shade = 0;

LRESULT BenchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) {
        // What a tick of the saver does to the screen: one area of the window changes.
        HDC dc = GetDC(hwnd);
        RECT area{0, 0, kAreaWidth, kAreaHeight};
        OffsetRect(&area, Shade++ % 2, 0);
        FillRect(dc, &area, Brush);
        ReleaseDC(hwnd, dc);
        return 0;
    }
    if (msg == WM_USER) return wParam;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void SendToWindow(benchmark::State& state)
{
    WPARAM sum = 0;
    for (auto _ : state) sum += static_cast<WPARAM>(SendMessage(Window, WM_USER, 1, 0));
    benchmark::DoNotOptimize(sum);
}

void PostGetDispatch(benchmark::State& state)
{
    MSG msg;
    for (auto _ : state) {
        PostMessage(Window, WM_USER, 1, 0);
        GetMessage(&msg, 0, 0, 0);
        DispatchMessage(&msg);
    }
}

// The loop waits for the timer (the virtual clock runs to it), takes WM_TIMER, and the
// next wait presents what the tick drew.
void TimerTickPresented(benchmark::State& state)
{
    SetTimer(Window, 1, 50, nullptr);
    MSG msg;
    for (auto _ : state) {
        GetMessage(&msg, 0, 0, 0);
        DispatchMessage(&msg);
    }
    KillTimer(Window, 1);
}

void CopyOfTheArea(benchmark::State& state)
{
    std::vector<uint32_t> from(size_t(kScreenWidth) * kScreenHeight, 0x808080), to(from.size());
    for (auto _ : state) {
        for (int y = 0; y < kAreaHeight; ++y)
            std::memcpy(to.data() + size_t(y) * kScreenWidth, from.data() + size_t(y) * kScreenWidth,
                        kAreaWidth * sizeof from[0]);
        benchmark::ClobberMemory();
    }
}

bool MakeWindow()
{
    headless::Install(kScreenWidth, kScreenHeight);
    WNDCLASS wc{};
    wc.lpfnWndProc = BenchProc;
    wc.lpszClassName = "Bench";
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    if (!RegisterClass(&wc)) return false;
    Brush = CreateSolidBrush(RGB(0, 255, 0));
    Window = CreateWindowEx(WS_EX_TOPMOST, "Bench", "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenWidth, kScreenHeight, 0,
                            0, 0, nullptr);
    if (!Window) return false;
    headless::RunPending();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!MakeWindow()) {
        std::fprintf(stderr, "cannot make the window\n");
        return 1;
    }
    for (auto [name, run] : {std::pair{"SendToWindow", &SendToWindow}, std::pair{"PostGetDispatch", &PostGetDispatch},
                             std::pair{"TimerTickPresented", &TimerTickPresented},
                             std::pair{"CopyOfTheArea", &CopyOfTheArea}})
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double tick = reporter.MedianSeconds("TimerTickPresented");
    const double copy = reporter.MedianSeconds("CopyOfTheArea");
    std::printf("\nmedian send %.3f us, post/get/dispatch %.3f us, tick with present %.2f us, copy of the area %.2f us\n",
                reporter.MedianSeconds("SendToWindow") * 1e6, reporter.MedianSeconds("PostGetDispatch") * 1e6,
                tick * 1e6, copy * 1e6);
    if (copy > 0) std::printf("tick / copy = %.2f\n", tick / copy);
    return 0;
}
