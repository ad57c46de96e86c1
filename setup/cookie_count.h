// Counting the cookies of a file by its marker lines.
#pragma once

#include <windows.h>

LONG CountCookies(LPCSTR fileName);
