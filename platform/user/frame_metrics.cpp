// Frame and caption sizes, which give every window its client rectangle; the non-client
// painting draws by the same numbers.
#include <windows.h>

#include "platform/present/presentation.h"
#include "platform/user/nonclient.h"

namespace platform {

namespace {

constexpr int kBorder = 1;
constexpr int kDialogFrame = 4;
constexpr int kCaption = 20;   // includes the line under it

}  // namespace

FrameMetrics FrameMetricsFor(DWORD style, DWORD exStyle)
{
    const bool child = (style & WS_CHILD) != 0;
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    // DS_MODALFRAME shares its bit with the controls' own styles, so it counts only for
    // top-level windows.
    const bool dialogFrame = (!child && (style & DS_MODALFRAME)) || (exStyle & WS_EX_DLGMODALFRAME) ||
                             (style & WS_CAPTION) == WS_DLGFRAME || (style & WS_THICKFRAME);
    FrameMetrics m;
    const int side = dialogFrame ? kDialogFrame : (style & WS_BORDER) ? kBorder : 0;
    m.left = m.right = m.bottom = m.top = side;
    if (caption) {
        m.captionHeight = kCaption;
        m.top += kCaption;
    }
    return m;
}

}  // namespace platform

int GetSystemMetrics(int nIndex)
{
    using platform::CurrentPresentation;
    switch (nIndex) {
    case SM_CXSCREEN: return CurrentPresentation().ScreenWidth();
    case SM_CYSCREEN: return CurrentPresentation().ScreenHeight();
    case SM_CYCAPTION: return platform::kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return platform::kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return platform::kDialogFrame;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_PENWINDOWS: return 0;   // no pen extension here
    default: return 0;
    }
}
