#include "host/winmain.h"

#include <string.h>

#include "display/saver_window.h"
#include "host/help_hook.h"
#include "host/resource_texts.h"
#include "host/state_reset.h"
#include "setup/setup_dialog.h"

HINSTANCE ProgramInstance = 0;
char AppName[APP_NAME_SIZE] = {0};
UINT HelpMessage = 0;
FARPROC HelpHookInstance = nullptr;
HOOKPROC HelpHookChain = nullptr;
HWND SaverWindow = 0;

void ResetStartUpState(void)
{
    ProgramInstance = 0;
    memset(AppName, 0, sizeof AppName);
    HelpMessage = 0;
    HelpHookInstance = nullptr;
    HelpHookChain = nullptr;
    SaverWindow = 0;
}

static const char SaverClassName[] = "WindowsScreenSaverClass";
static const char PenRegistrationEntry[] = "RegisterPenApp";

#define RPA_DEFAULT 1

typedef void (*REGISTERPENAPPPROC)(WORD flags, BOOL registering);

static FARPROC FindPenRegistration(void)
{
    // The metric's value is itself the module handle, hence the cast from a number.
    HINSTANCE penModule = (HINSTANCE)(LPARAM)GetSystemMetrics(SM_PENWINDOWS);
    // Without the pen extension there is no module to look in.
    return penModule ? GetProcAddress(penModule, PenRegistrationEntry) : nullptr;
}

static void RegisterWithPen(FARPROC penEntry, BOOL registering)
{
    if (penEntry) PROC_CAST(REGISTERPENAPPPROC, penEntry)(RPA_DEFAULT, registering);
}

static void InstallHelpHook(HINSTANCE hInstance)
{
    HelpMessage = RegisterWindowMessage(AppName);
    if (!HelpMessage) return;
    // The procedure instance must stay allocated for as long as the hook is set, so it is kept in
    // a global for RemoveHelpHook.
    HelpHookInstance = MakeProcInstance(PROC_CAST(FARPROC, HELPMESSAGEFILTERHOOKFUNCTION), hInstance);
    // Without its instance there is no hook; F1 then reaches the dialogs as a plain key.
    if (HelpHookInstance) HelpHookChain = SetWindowsHook(WH_MSGFILTER, PROC_CAST(HOOKPROC, HelpHookInstance));
}

static void RemoveHelpHook(void)
{
    // These are the conditions under which InstallHelpHook got as far as setting the hook.
    // Unhooking comes before freeing, or a message could still be sent through a released
    // instance.
    if (!HelpMessage || !HelpHookInstance) return;
    UnhookWindowsHook(WH_MSGFILTER, PROC_CAST(HOOKPROC, HelpHookInstance));
    FreeProcInstance(HelpHookInstance);
}

RunMode ModeOfCommandTail(LPCSTR commandTail)
{
    // A tail with anything more in it matches nothing: "/S" selects the saver, but "/s 12", like
    // an empty tail, falls through to setup without an owner.
    static const char* const saverTails[] = {"/s", "-s", "s"};
    static const char* const setupTails[] = {"/c", "-c", "c"};
    for (LPCSTR tail : saverTails)
        if (lstrcmpi(commandTail, tail) == 0) return SaverMode;
    for (LPCSTR tail : setupTails)
        if (lstrcmpi(commandTail, tail) == 0) return SetupModeWithOwner;
    return SetupModeWithoutOwner;
}

static int RunSaverMessageLoop(void)
{
    MSG msg;
    // GetMessage returns zero for WM_QUIT, whose wParam carries the value given to
    // PostQuitMessage; SaverDefaultProc gives 0.
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    ProgramInstance = hInstance;
    FARPROC penEntry = FindPenRegistration();
    RegisterWithPen(penEntry, TRUE);
    LoadString(hInstance, IDS_APP_NAME, AppName, sizeof AppName);
    InstallHelpHook(hInstance);

    int exitCode = 0;
    RunMode mode = ModeOfCommandTail(lpCmdLine ? lpCmdLine : "");
    if (mode == SaverMode) {
        if (InitSaverWindow(hInstance, hPrevInstance)) exitCode = RunSaverMessageLoop();
    } else {
        exitCode = RunConfigureDialog(hInstance, mode == SetupModeWithOwner);
    }

    RegisterWithPen(penEntry, FALSE);
    RemoveHelpHook();
    return exitCode;
}

static BOOL RegisterSaverClass(void)
{
    WNDCLASS wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = ProgramInstance;
    wc.hIcon = LoadIcon(ProgramInstance, MAKEINTRESOURCE(SAVER_ICON));
    wc.hCursor = 0;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = SaverClassName;
    return RegisterClass(&wc) != 0;
}

BOOL InitSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance)
{
    // Another running instance, whatever its mode, stops the saver here, and WinMain then returns
    // 0 without entering the loop. Win32 passes null for it.
    if (hPrevInstance) return FALSE;
    if (!RegisterSaverClass()) return FALSE;
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    SaverWindow = CreateWindowEx(WS_EX_TOPMOST, SaverClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0,
                                 hInstance, nullptr);
    return SaverWindow != 0;
}

// Returns 0 only when no callable instance of the dialog procedure could be made, otherwise 1; how
// the user left the dialog is not reported.
int RunConfigureDialog(HINSTANCE hInstance, BOOL withOwner)
{
    FARPROC dialogProc = MakeProcInstance(PROC_CAST(FARPROC, SCREENSAVERCONFIGUREDIALOG), hInstance);
    if (!dialogProc) return 0;
    HWND owner = withOwner ? GetActiveWindow() : 0;
    if (RegisterSetupClasses(hInstance)) {
        SaverWindow = 0;
        DialogBox(hInstance, MAKEINTRESOURCE(DLG_SETUP), owner, PROC_CAST(DLGPROC, dialogProc));
    }
    FreeProcInstance(dialogProc);
    return 1;
}

// The setup dialog uses only the platform's own control classes.
BOOL RegisterSetupClasses(HINSTANCE hInstance)
{
    return TRUE;
}
