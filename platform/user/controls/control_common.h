// What every control class shares: its per-window state, notifications to the parent,
// drawing guards and the colours it asks its parent for.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/include/module_state.h"
#include "platform/user/dc_guards.h"

namespace platform::controls {

using platform::PaintScope;
using platform::SelectGuard;
using platform::SolidBrush;
using platform::WindowDC;

// Per-window state of one control class, made at creation and dropped at WM_NCDESTROY.
// Handlers hold a shared pointer, so a parent that destroys the control from inside a
// notification leaves the running handler with live (if orphaned) state. Each table is its
// control module's state.
template <class State>
class StateTable {
public:
    std::shared_ptr<State> Create(HWND hwnd)
    {
        auto state = std::make_shared<State>();
        (*states_)[hwnd] = state;
        return state;
    }
    std::shared_ptr<State> Find(HWND hwnd)
    {
        auto it = states_->find(hwnd);
        return it == states_->end() ? nullptr : it->second;
    }
    void Remove(HWND hwnd) { states_->erase(hwnd); }

private:
    ModuleState<std::unordered_map<HWND, std::shared_ptr<State>>> states_{StateLayer::Controls};
};

// Each control file registers its own class (RegisterControlClasses calls them all).
void RegisterStaticClass();
void RegisterButtonClass();
void RegisterEditClass();
void RegisterScrollBarClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
// A combo box's edit box hands it the keys that work the list (combobox.cpp).
bool IsComboBox(HWND hwnd);

ATOM RegisterControlClass(LPCSTR name, WNDPROC procedure, UINT classStyle, LPCSTR cursor);

inline RECT MakeRect(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// WM_COMMAND to target (the parent unless given) in the 16-bit form: wParam the control's
// id, lParam the control's handle in the low word and the code in the high word.
void Notify(HWND control, WORD code, HWND target = 0);

std::string WindowText(HWND hwnd);


// The font a control draws with: the one WM_SETFONT gave it, else the system font.
HFONT FontOrSystem(HFONT font);
int FontHeight(HWND hwnd, HFONT font);   // tmHeight of the font on the control's DC

// The background brush and DC colours for painting a control, asked of its parent with
// WM_CTLCOLOR; a parent that answers 0 leaves the platform's defaults (window colours).
class ControlBackground {
public:
    ControlBackground(HWND control, HDC dc, int ctlColorType);
    ~ControlBackground();
    ControlBackground(const ControlBackground&) = delete;
    ControlBackground& operator=(const ControlBackground&) = delete;
    HBRUSH brush() const { return brush_; }

private:
    HBRUSH brush_ = 0;
    bool owned_ = false;
};

// WM_DRAWITEM to the parent of item.hwndItem; what the owner changes on the DC is put back.
void DrawItemForOwner(DRAWITEMSTRUCT item);

// Width in pixels of n characters in the DC's font; long texts are measured in pieces,
// since one extent is only 16 bits wide.
long TextWidth(HDC dc, const char* text, size_t n);

}  // namespace platform::controls
