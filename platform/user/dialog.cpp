// The dialog manager: dialogs made from templates, their default procedure and their
// modal loop. A dialog's procedure sees each message first and returns nonzero for what
// it handled; DefDlgProc does the rest.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/include/module_state.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog_state.h"
#include "platform/user/modal_loop.h"
#include "platform/user/nonclient.h"

namespace platform {

namespace {

// The class of every dialog window; its window procedure is DefDlgProc.
constexpr char kDialogClassName[] = "#32770";

struct DialogManagerState {
    std::unordered_map<HWND, std::shared_ptr<DialogState>> dialogs;
    // The dialog being created: its window procedure claims this state at WM_NCCREATE, so
    // messages sent while the dialog is made already find it.
    std::shared_ptr<DialogState> pendingDialog;
};

ModuleState<DialogManagerState> State(StateLayer::User);
auto& Dialogs = State->dialogs;
auto& PendingDialog = State->pendingDialog;

// Window extra bytes of the dialog class; DWL_MSGRESULT is the first long.
constexpr int kDialogExtraBytes = 30;

// MeasureBaseUnits averages the width over these 52 letters and has the count written out, so the
// two must change together.
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Holds a memory DC for one scope, so that every way out deletes it. Copying is off because two
// holders would delete the same DC. dc() is 0 when creation failed.
class MemoryDC {
public:
    MemoryDC() : dc_(CreateCompatibleDC(0)) {}
    ~MemoryDC() { if (dc_) DeleteDC(dc_); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
};

// Rounds to the nearest whole number, halves away from zero, for a positive denominator. Division
// truncates, so half the denominator is first added, or subtracted below zero: 5 * 7 / 4 is (35 +
// 2) / 4 = 9, and -5 gives -9. The 64-bit product cannot overflow.
int MulDivRounded(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Stops at the limits instead of wrapping: 40000 becomes 32767, where a bare cast would make it
// negative.
int16_t ClampToShort(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Sets the average letter width and the height that dialog units are scaled by. When there is no
// DC or a measurement fails, the values already in the state stay.
void MeasureBaseUnits(HFONT font, DialogState& state)
{
    MemoryDC memory;
    if (!memory.dc()) return;
    HGDIOBJ old = SelectObject(memory.dc(), font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    if (GetTextMetrics(memory.dc(), &tm) && tm.tmHeight > 0) state.baseY = tm.tmHeight;
    const int width = LOWORD(GetTextExtent(memory.dc(), kLetters, 52));
    // Adding 26, half of 52, rounds the average: a total of 390 gives 416 / 52 = 8. The minimum of
    // 1 keeps a very narrow font from making every width zero.
    if (width > 0) state.baseX = std::max(1, (width + 26) / 52);
    // The DC gets its first font back before it is deleted, so the dialog's font is not left
    // selected in it.
    if (old) SelectObject(memory.dc(), old);
}

// The template's face at its point size on a 96-dot-per-inch screen, bold as the
// platform's dialogs draw their text.
HFONT MakeTemplateFont(const resources::DialogResource& t)
{
    LOGFONT lf{};
    // A negative height asks for the height of the characters, not of the whole cell. 8 points are
    // 8 * 96 / 72 = 10.67, so the height is -11.
    lf.lfHeight = ClampToShort(-MulDivRounded(t.fontPointSize, 96, 72));
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // strncpy adds no terminator to a name that fills the space; the last byte is still zero from
    // the initialization.
    std::strncpy(lf.lfFaceName, t.fontFace, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Climbs from a child to the window that holds it, since it is the top-level window that must be
// disabled while the dialog runs. Gives 0 for a handle that is no window.
HWND TopLevelOwner(HWND hwnd)
{
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
    return IsWindow(hwnd) ? hwnd : 0;
}

// The template places the client area, in dialog units from the owner's client area (or
// the screen); the frame goes around it, and the whole dialog is kept on the screen.
RECT DialogWindowRect(const resources::DialogResource& t, const DialogState& state, HWND owner, DWORD style,
                      DWORD exStyle)
{
    const int x = DialogUnitsX(t.x, state), y = DialogUnitsY(t.y, state);
    const int cx = DialogUnitsX(t.cx, state), cy = DialogUnitsY(t.cy, state);
    const FrameMetrics frame = FrameMetricsFor(style, exStyle);
    POINT origin{0, 0};
    // Without an owner, or with DS_ABSALIGN, the origin stays at the screen's corner.
    if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
    // The frame's size is taken off so that the client area, not the frame, lands on the
    // template's point: x at 40 with a left frame of 4 puts the window at 36.
    int left = origin.x + x - frame.left, top = origin.y + y - frame.top;
    const int width = frame.left + cx + frame.right, height = frame.top + cy + frame.bottom;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The min pulls the dialog back from the right edge: 200 wide at 500 on a 640 screen moves to
    // 440. The max comes last, so a dialog wider than the screen keeps its left edge in view.
    left = std::max(0, std::min(left, screenW - width));
    top = std::max(0, std::min(top, screenH - height));
    return {ClampToShort(left), ClampToShort(top), ClampToShort(left + width), ClampToShort(top + height)};
}

// Stops at the first control that cannot be made; those made before it go when the caller destroys
// the dialog.
bool CreateDialogItems(HWND hDlg, HINSTANCE instance, const resources::DialogResource& t, const DialogState& state)
{
    for (size_t i = 0; i < t.itemCount; ++i) {
        const resources::DialogItemResource& item = t.items[i];
        const int x = DialogUnitsX(item.x, state), y = DialogUnitsY(item.y, state);
        const int cx = DialogUnitsX(item.cx, state), cy = DialogUnitsY(item.cy, state);
        // WS_CHILD and WS_POPUP exclude each other, so one is forced and the other removed
        // whatever the template says. The id passes through an unsigned 16-bit type, so -1 arrives
        // as 65535 and is not sign-extended.
        HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.windowClass,
                                      item.text ? item.text : "", (item.style | WS_CHILD) & ~WS_POPUP, x, y, cx, cy,
                                      hDlg, static_cast<HMENU>(static_cast<uint16_t>(item.id)), instance, nullptr);
        if (!control) return false;
        if (state.font) SendMessage(control, WM_SETFONT, state.font, FALSE);
    }
    return true;
}

// The template's first default push button is the dialog's default until DM_SETDEFID.
void TakeTemplateDefault(HWND hDlg, DialogState& state)
{
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
            state.hasDefId = true;
            state.defId = static_cast<WORD>(GetDlgCtrlID(c));
            return;
        }
    }
}

// Tests a remembered control again before use, since it may have been destroyed, disabled or
// hidden since it was saved.
bool IsUsableControl(HWND hDlg, HWND control)
{
    return control && IsWindow(control) && IsChild(hDlg, control) && CanTakeFocus(control);
}

// Goes back to the saved control, or to the first tab stop when that one is no longer usable.
// False means nothing in the dialog can take the focus.
bool RestoreDialogFocus(HWND hDlg, DialogState& state)
{
    HWND target = IsUsableControl(hDlg, state.focusSave) ? state.focusSave : GetNextDlgTabItem(hDlg, 0, FALSE);
    if (!target) return false;
    SetFocus(target);
    UpdateDefaultButtonLook(hDlg);
    return true;
}

void EraseDialogBackground(HWND hDlg, HDC dc)
{
    RECT client;
    GetClientRect(hDlg, &client);
    // The dialog is asked for its own brush, so its procedure can colour the background by
    // answering WM_CTLCOLOR; white is used if the answer is 0.
    LRESULT brush = SendMessage(hDlg, WM_CTLCOLOR, dc, MAKELPARAM(hDlg, CTLCOLOR_DLG));
    FillRect(dc, &client, brush ? static_cast<HBRUSH>(brush) : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void SetDefaultId(HWND hDlg, DialogState& state, WORD id)
{
    state.hasDefId = true;
    state.defId = id;
    state.syncedFocus = 0;
    UpdateDefaultButtonLook(hDlg);
}

LRESULT NextDialogControl(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    HWND target;
    // A nonzero low word means that wParam is the control itself, and a handle from outside the
    // dialog is ignored. Otherwise wParam is a direction: nonzero for the previous tab stop, zero
    // for the next.
    if (LOWORD(lParam)) {
        target = static_cast<HWND>(wParam);
        if (!IsChild(hDlg, target)) return 0;
    } else {
        target = GetNextDlgTabItem(hDlg, DialogChildOf(hDlg, GetFocus()), wParam != 0);
    }
    if (target) MoveDialogFocus(hDlg, target);
    return 0;
}

void CloseDialog(HWND hDlg)
{
    HWND cancel = GetDlgItem(hDlg, IDCANCEL);
    // Closing acts as a press of Cancel, so the dialog stays open until its procedure calls
    // EndDialog. The message goes out even if there is no Cancel button; its handle is then 0.
    PostMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
}

void ForgetDialog(HWND hDlg)
{
    auto it = Dialogs.find(hDlg);
    if (it == Dialogs.end()) return;
    // This copy keeps the state alive once its map entry is erased, so the font can still be read
    // and freed.
    std::shared_ptr<DialogState> state = it->second;
    Dialogs.erase(it);
    if (state->ownsFont && state->font) DeleteObject(state->font);
    state->font = 0;
}

LRESULT DefaultDialogHandling(HWND hDlg, DialogState& state, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND: EraseDialogBackground(hDlg, static_cast<HDC>(wParam)); return 1;
    case WM_CLOSE: CloseDialog(hDlg); return 0;
    case WM_ACTIVATE:
        if (wParam == WA_INACTIVE) {
            // Saved on the way out so that the next activation can return to the same control. If
            // the focus is not in the dialog, the earlier value is kept.
            if (DialogChildOf(hDlg, GetFocus())) state.focusSave = GetFocus();
            return 0;
        }
        // When no control can take the focus, the message goes on to DefWindowProc, which gives it
        // to the dialog itself.
        if (RestoreDialogFocus(hDlg, state)) return 0;
        break;
    case WM_SETFOCUS: RestoreDialogFocus(hDlg, state); return 0;
    case WM_NEXTDLGCTL: return NextDialogControl(hDlg, wParam, lParam);
    // The flag in the high word tells a default button with id 0 from having no default at all.
    case DM_GETDEFID: return state.hasDefId ? MAKELONG(state.defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: SetDefaultId(hDlg, state, wParam); return TRUE;
    case WM_GETFONT: return state.font;
    // The font is settled from the template before the window exists, so the message changes
    // nothing here; it serves to tell the dialog's procedure about the font.
    case WM_SETFONT: return 0;
    case WM_NCDESTROY: {
        // The default handling runs while the state and its font still exist. The caller's shared
        // pointer keeps the reference valid after ForgetDialog.
        LRESULT r = DefWindowProc(hDlg, msg, wParam, lParam);
        ForgetDialog(hDlg);
        return r;
    }
    default: break;
    }
    return DefWindowProc(hDlg, msg, wParam, lParam);
}

// Messages whose answer is the dialog procedure's own result rather than DWL_MSGRESULT.
bool AnswersDirectly(UINT msg)
{
    return msg == WM_INITDIALOG || msg == WM_CTLCOLOR || msg == WM_QUERYDRAGICON;
}

bool RegisterDialogClass()
{
    static ModuleState<bool> registered(StateLayer::User);
    if (*registered) return true;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = kDialogExtraBytes;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kDialogClassName;
    *registered = RegisterClass(&wc) != 0;
    return *registered;
}

// Runs until EndDialog; the loop offers every message to the message-filter hook first,
// which may answer it, then to the dialog manager's keyboard handling.
bool RunDialogLoop(HWND hDlg, DialogState& state)
{
    return RunModalLoop(hDlg, [&] { return state.ended; }, MSGF_DIALOGBOX, [&](MSG& msg) {
        const bool handled = IsDialogMessage(hDlg, &msg);
        // The focus can also move by a mouse click or by the dialog's own procedure, so the
        // default button's look is compared with it after each message. The window is tested first
        // because handling the message may have destroyed it.
        if (IsWindow(hDlg) && DialogChildOf(hDlg, GetFocus()) != state.syncedFocus) UpdateDefaultButtonLook(hDlg);
        return handled;
    });
}

void ReleaseOwner(DialogState& state)
{
    // Enables the owner only if this dialog disabled it. Clearing the flag makes a second call
    // harmless, as when EndDialog and then RunModalDialog both call this.
    if (state.ownerDisabled && IsWindow(state.owner)) EnableWindow(state.owner, TRUE);
    state.ownerDisabled = false;
}

}  // namespace

// A horizontal unit is a quarter of the average letter width and a vertical one an eighth of the
// height. With base units of 8 and 16, 50 units across are 100 pixels and 14 units down are 28.
int DialogUnitsX(int units, const DialogState& state) { return MulDivRounded(units, state.baseX, 4); }
int DialogUnitsY(int units, const DialogState& state) { return MulDivRounded(units, state.baseY, 8); }

std::shared_ptr<DialogState> FindDialogState(HWND hDlg)
{
    auto it = Dialogs.find(hDlg);
    return it == Dialogs.end() ? nullptr : it->second;
}

}  // namespace platform

using namespace platform;

// Builds the dialog from the template, runs it modally and returns what EndDialog gave,
// or -1 when the dialog could not be made. hInstance is the module the controls are made
// for (0 for the system's); DialogBoxParam comes here once it has found its template.
int DialogBoxIndirectParam(HINSTANCE hInstance, const DLGTEMPLATE* lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                           LPARAM dwInitParam)
{
    if (!lpTemplate) return -1;
    const DLGTEMPLATE& t = *lpTemplate;
    if (!RegisterDialogClass()) return -1;
    auto state = std::make_shared<DialogState>();
    state->proc = lpDialogFunc;
    if ((t.style & DS_SETFONT) && t.fontFace) {
        state->font = MakeTemplateFont(t);
        state->ownsFont = state->font != 0;
    }
    MeasureBaseUnits(state->font, *state);

    HWND owner = TopLevelOwner(hWndParent);
    const DWORD style = t.style & ~WS_VISIBLE;
    const DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    const RECT r = DialogWindowRect(t, *state, owner, style, exStyle);

    PendingDialog = state;
    HWND hDlg = CreateWindowEx(exStyle, kDialogClassName, t.caption ? t.caption : "", style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, owner, 0, hInstance, nullptr);
    PendingDialog = nullptr;
    if (!hDlg) {
        if (state->ownsFont) DeleteObject(state->font);
        return -1;
    }
    if (!Dialogs.count(hDlg)) Dialogs[hDlg] = state;

    if (state->font) SendMessage(hDlg, WM_SETFONT, state->font, FALSE);
    if (!CreateDialogItems(hDlg, hInstance, t, *state)) {
        DestroyWindow(hDlg);
        return -1;
    }
    TakeTemplateDefault(hDlg, *state);

    state->owner = owner;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        state->ownerDisabled = true;
    }

    const BOOL setFocus =
        static_cast<BOOL>(SendMessage(hDlg, WM_INITDIALOG, GetNextDlgTabItem(hDlg, 0, FALSE), dwInitParam));
    if (IsWindow(hDlg) && !state->ended) {
        if (setFocus) state->focusSave = GetNextDlgTabItem(hDlg, 0, FALSE);
        else if (DialogChildOf(hDlg, GetFocus())) state->focusSave = GetFocus();
        if (!IsWindowVisible(hDlg)) ShowWindow(hDlg, SW_SHOWNORMAL);
        if (GetActiveWindow() != hDlg) SetActiveWindow(hDlg);
        if (IsUsableControl(hDlg, state->focusSave)) {
            if (setFocus) MoveDialogFocus(hDlg, state->focusSave);
            else SetFocus(state->focusSave);
        }
        UpdateDefaultButtonLook(hDlg);
        // A quit request ends the dialog with 0; the quit goes on to the loop outside.
        if (!RunDialogLoop(hDlg, *state) && !state->ended) EndDialog(hDlg, 0);
    }

    ReleaseOwner(*state);
    if (IsWindow(hDlg)) DestroyWindow(hDlg);
    if (owner && IsWindow(owner) && IsWindowEnabled(owner)) SetActiveWindow(owner);
    return state->ended ? state->result : -1;
}

int DialogBoxIndirect(HINSTANCE hInstance, const DLGTEMPLATE* lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc)
{
    return DialogBoxIndirectParam(hInstance, lpTemplate, hWndParent, lpDialogFunc, 0);
}

int DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                   LPARAM dwInitParam)
{
    const resources::DialogResource* t = FindDialogResource(hInstance, lpTemplateName);
    if (!t) return -1;
    return DialogBoxIndirectParam(hInstance, t, hWndParent, lpDialogFunc, dwInitParam);
}

int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc)
{
    return DialogBoxParam(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}

// The system font's: what a template without a font of its own is laid out in.
DWORD GetDialogBaseUnits()
{
    DialogState units;
    MeasureBaseUnits(0, units);
    return MAKELONG(units.baseX, units.baseY);
}

void EndDialog(HWND hDlg, int nResult)
{
    std::shared_ptr<DialogState> state = FindDialogState(hDlg);
    // The first result stands; later calls are ignored. The window is only hidden here and
    // RunModalDialog destroys it later, so a procedure can go on using its handle after this call.
    if (!state || state->ended) return;
    state->ended = true;
    state->result = nResult;
    // The owner comes back before the dialog goes, so that activation can return to it.
    ReleaseOwner(*state);
    ShowWindow(hDlg, SW_HIDE);
    // Wakes the modal loop when nothing else would, as when called between messages.
    PostMessage(hDlg, WM_NULL, 0, 0);
}

LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Held for the whole call, so the state outlives a procedure that destroys its own dialog.
    std::shared_ptr<DialogState> state = FindDialogState(hDlg);
    if (!state && PendingDialog && msg == WM_NCCREATE) {
        state = PendingDialog;
        Dialogs[hDlg] = state;
    }
    if (!state) return DefWindowProc(hDlg, msg, wParam, lParam);
    // The procedure does not see the window being made, as on the platform.
    if (state->proc && msg != WM_NCCREATE && msg != WM_CREATE) {
        // Cleared so that a procedure which returns nonzero without setting a result answers 0,
        // not the value left by an earlier message.
        SetWindowLong(hDlg, DWL_MSGRESULT, 0);
        const BOOL handled = state->proc(hDlg, msg, wParam, lParam);
        if (AnswersDirectly(msg)) {
            // WM_INITDIALOG returns even a 0, since RunModalDialog reads the focus choice from it.
            // For the other two, 0 means not handled and the default follows.
            if (handled || msg == WM_INITDIALOG) return static_cast<WORD>(handled);
        } else if (handled && msg != WM_NCDESTROY) {
            // WM_NCDESTROY does not end here even if handled, because ForgetDialog must still run.
            return IsWindow(hDlg) ? GetWindowLong(hDlg, DWL_MSGRESULT) : 0;
        }
        // If the procedure destroyed the dialog, there is no window left to give default handling
        // to.
        if (!IsWindow(hDlg) && msg != WM_NCDESTROY) return 0;
    }
    return DefaultDialogHandling(hDlg, *state, msg, wParam, lParam);
}
