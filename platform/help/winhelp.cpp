// WinHelp: finds the help file as OpenFile does, reads and parses it, and shows or
// closes its window.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/help/help_file.h"
#include "platform/help/help_window.h"

namespace platform::help {

namespace {

// One file, one window, however its name is spelt.
std::string FoundPath(const OFSTRUCT& info)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(info.szPathName, error);
    return error ? std::string(info.szPathName) : canonical.string();
}

// nullopt when the file is nowhere to be found, unreadable or too large to be help.
std::optional<std::string> ReadHelpFile(LPCSTR name, std::string& path)
{
    OFSTRUCT info;
    const HFILE file = OpenFile(name, &info, OF_READ);
    if (file == HFILE_ERROR) return std::nullopt;
    path = FoundPath(info);
    std::string bytes;
    char chunk[0x4000];
    for (;;) {
        const UINT got = _lread(file, chunk, sizeof chunk);
        if (got == static_cast<UINT>(-1) || bytes.size() + got > kMaxHelpFileBytes) {
            _lclose(file);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(chunk, got);
    }
    _lclose(file);
    return bytes;
}

BOOL Show(LPCSTR name, std::optional<uint32_t> context)
{
    if (!name || !*name) return FALSE;
    HelpFileName fileName{{}, name};
    const std::optional<std::string> bytes = ReadHelpFile(name, fileName.path);
    if (!bytes) return FALSE;
    std::optional<HelpFile> parsed = ParseHelpFile(*bytes);
    if (!parsed) return FALSE;
    return ShowHelpTopic(fileName, std::move(*parsed), context) != 0;
}

BOOL Quit(LPCSTR name)
{
    if (!name || !*name) return TRUE;
    OFSTRUCT info;
    const bool found = OpenFile(name, &info, OF_EXIST) != HFILE_ERROR;
    CloseHelpWindow(found ? FoundPath(info) : "", name);
    return TRUE;
}

}  // namespace

}  // namespace platform::help

BOOL WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, DWORD dwData)
{
    using namespace platform::help;
    switch (uCommand) {
    case HELP_CONTEXT: return Show(lpszHelp, dwData);
    case HELP_CONTENTS: return Show(lpszHelp, std::nullopt);
    case HELP_QUIT: return Quit(lpszHelp);
    default: return FALSE;
    }
}
