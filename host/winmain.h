// Start-up and mode dispatch: the program's instance, its section name and the help
// message, and the two modes.
#pragma once

#include <windows.h>

#define APP_NAME_SIZE 40

extern HINSTANCE ProgramInstance;
extern char AppName[APP_NAME_SIZE];
extern UINT HelpMessage;
extern FARPROC HelpHookInstance;
extern HOOKPROC HelpHookChain;
extern HWND SaverWindow;

BOOL InitSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance);
int RunConfigureDialog(HINSTANCE hInstance, BOOL withOwner);
BOOL RegisterSetupClasses(HINSTANCE hInstance);
