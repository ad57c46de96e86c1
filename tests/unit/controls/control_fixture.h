// Controls on the headless screen: a plain top-level window hosts them and records every
// notification they send; tests drive them with raw input and read state, then pixels.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/include/platform_testing.h"
#include "platform/testing/driver.h"
#include "platform/user/controls/controls.h"

namespace controls_test {

struct Notification {
    UINT message;    // WM_COMMAND, WM_HSCROLL or WM_VSCROLL
    WPARAM wParam;   // the id, or the scroll code
    WORD low;        // WM_COMMAND: the control; scrolls: the position
    WORD high;       // WM_COMMAND: the code; scrolls: the scroll bar
};

class ControlTest : public ::testing::Test {
protected:
    static constexpr int kHostX = 20, kHostY = 20;

    void SetUp() override;
    void TearDown() override;

    HWND Create(LPCSTR windowClass, LPCSTR text, DWORD style, int x, int y, int width, int height, int id);

    // Screen position of a point in a control's client area.
    POINT At(HWND control, int x, int y);
    void Click(HWND control, int x, int y);
    void Press(HWND control, int x, int y);
    void MoveTo(HWND control, int x, int y);
    void Release(HWND control, int x, int y);

    void Run() { headless::RunPending(); }
    void Focus(HWND control);

    // WM_COMMAND codes the host received from the control with this id, in order.
    std::vector<WORD> CodesFrom(int id) const;
    std::vector<Notification> Scrolls() const;
    void Forget() { received_.clear(); }

    uint32_t Pixel(HWND control, int x, int y);   // a pixel of the control's client area on the screen
    std::vector<uint32_t> ClientPixels(HWND control);   // the whole client area, row by row

    HWND host_ = 0;
    // Called for every WM_HSCROLL and WM_VSCROLL, as a parent that moves the thumb would.
    std::function<void(WPARAM code, WORD pos, HWND bar)> onScroll_;
    // Called for every WM_MEASUREITEM and WM_DRAWITEM with the record, as an owner would.
    std::function<void(UINT msg, LPARAM record)> onOwnerItem_;

private:
    static LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static ControlTest* Current;
    std::vector<Notification> received_;
};

}  // namespace controls_test
