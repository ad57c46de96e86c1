// Stands in for the Screen Saver Settings: a window for the saver's "/p" preview. Prints
// "window HWND" once it is shown and "preview WIDTH HEIGHT" when the saver's window appears
// inside it (Wine shows no drawing of one program inside another's window, so the tests
// ask the window itself), and destroys the window when the file named on its command line
// appears; ends when the window is gone.
// Usage: preview_host CLOSE-FILE
#include <windows.h>

#include <cstdio>

namespace {

const char* CloseFile = nullptr;
bool PreviewSeen = false;

void ReportPreview(HWND hwnd)
{
    HWND preview = FindWindowExA(hwnd, 0, "WindowsScreenSaverClass", nullptr);
    if (!preview) return;
    RECT client;
    GetClientRect(preview, &client);
    std::printf("preview %ld %ld\n", client.right, client.bottom);
    std::fflush(stdout);
    PreviewSeen = true;
}
constexpr UINT_PTR kWatchTimer = 1;

LRESULT CALLBACK PREVIEWHOSTPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_TIMER:
        if (!PreviewSeen) ReportPreview(hwnd);
        if (GetFileAttributesA(CloseFile) != INVALID_FILE_ATTRIBUTES) DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_host CLOSE-FILE\n");
        return 2;
    }
    CloseFile = argv[1];
    HINSTANCE instance = GetModuleHandle(nullptr);
    WNDCLASS wc = {};
    wc.lpfnWndProc = PREVIEWHOSTPROC;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "PreviewHost";
    if (!RegisterClass(&wc)) return 1;
    HWND window = CreateWindowEx(0, "PreviewHost", "Preview host", WS_POPUP | WS_VISIBLE, 100, 100, 320, 240, 0, 0,
                                 instance, nullptr);
    if (!window || !SetTimer(window, kWatchTimer, 50, nullptr)) return 1;
    std::printf("window %llu\n", (unsigned long long)(UINT_PTR)window);
    std::fflush(stdout);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
