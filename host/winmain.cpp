#include "host/winmain.h"

HINSTANCE ProgramInstance = 0;
char AppName[APP_NAME_SIZE] = {0};
UINT HelpMessage = 0;
FARPROC HelpHookInstance = nullptr;
HOOKPROC HelpHookChain = nullptr;
HWND SaverWindow = 0;
