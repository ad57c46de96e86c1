// Entries that modules export to GetProcAddress, and where the running program lives.
#pragma once

#include <string>

#include <windows.h>

namespace platform {

// Makes GetProcAddress(module, name) give proc. name is an entry name (matched without
// regard to case) or an ordinal made with MAKEINTRESOURCE.
void RegisterModuleExport(HINSTANCE module, LPCSTR name, FARPROC proc);

// The full path of the running executable, symbolic links resolved; empty if unknown.
std::string ExecutablePath();
// Its directory, without a trailing '/'.
std::string ExecutableDirectory();

}  // namespace platform
