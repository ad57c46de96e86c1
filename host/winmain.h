// Start-up and mode dispatch: the program's instance, its section name and the help
// message, and the two modes.
#pragma once

#include <windows.h>

#define APP_NAME_SIZE 40
#define SAVER_ICON 100

// One callback type turned into another (an exported procedure into a callable instance
// and back): through the generic function type, which the compiler takes as deliberate.
#define PROC_CAST(type, proc) ((type)(void (*)(void))(proc))

extern HINSTANCE ProgramInstance;
extern char AppName[APP_NAME_SIZE];
extern UINT HelpMessage;
extern FARPROC HelpHookInstance;
extern HOOKPROC HelpHookChain;
extern HWND SaverWindow;

enum RunMode { SaverMode, SetupModeWithOwner, SetupModeWithoutOwner };

// The mode that a command tail selects; the tail is compared whole, ignoring letter case.
RunMode ModeOfCommandTail(LPCSTR commandTail);
BOOL InitSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance);
int RunConfigureDialog(HINSTANCE hInstance, BOOL withOwner);
BOOL RegisterSetupClasses(HINSTANCE hInstance);
