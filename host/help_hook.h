// F1 in the program's dialogs, and the path of the setup dialog's help file.
#pragma once

#include <windows.h>

#define HELP_PATH_SIZE 128

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);
LPSTR BuildHelpFilePath(LPSTR helpPath);
