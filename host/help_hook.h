// F1 in the program's dialogs, and the path of the setup dialog's help file.
#pragma once

#include <windows.h>

#define HELP_PATH_SIZE 128

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);
LPSTR BuildHelpFilePath(LPSTR helpPath);
// The second half of BuildHelpFilePath: cuts the program's path of n characters after its
// directory and appends the help file's name, or "?" when the directory leaves no room.
LPSTR PlaceHelpFileName(LPSTR helpPath, int n);
