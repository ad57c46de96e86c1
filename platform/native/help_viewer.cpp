// The native build's WinHelp: today's Windows has no engine for our help files, so a small
// viewer of ours shows their topics as plain text in a window of the file's title. One
// window per file, reused by the next request; HELP_QUIT closes it.
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/help/help_file.h"

namespace {

constexpr char kViewerClass[] = "QuoravelHelpViewer";
constexpr int kTextId = 1;

// An entry lives as long as its window: ViewerFor adds it, and WM_DESTROY removes it however the
// window was closed.
std::map<std::string, HWND> Viewers;   // by the file's full path in capitals

// The edit control needs CR LF to break a line. Each block starts a new line, and a heading ends
// with one more, which leaves a blank line between it and the next block.
std::string TopicText(const platform::help::HelpTopic& topic)
{
    using Kind = platform::help::HelpBlock::Kind;
    std::string text = topic.title + "\r\n";
    for (const auto& block : topic.blocks) {
        text += "\r\n";
        if (block.kind == Kind::ListItem) text += "  - ";
        text += block.text;
        if (block.kind == Kind::Heading) text += "\r\n";
    }
    return text + "\r\n";
}

std::optional<platform::help::HelpFile> ReadHelpFile(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char block[4096];
    size_t got;
    // Reading stops once the size passes the limit, so a huge file costs at most the limit and one
    // more block of memory.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0 && bytes.size() <= platform::help::kMaxHelpFileBytes)
        bytes.append(block, got);
    std::fclose(file);
    return platform::help::ParseHelpFile(bytes);
}

LRESULT CALLBACK HELPVIEWERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        // Created without a size; WM_SIZE fits it to the client area.
        HWND text = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                    0, 0, 0, 0, hwnd, (HMENU)(INT_PTR)kTextId, nullptr, nullptr);
        SendMessage(text, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
        return 0;
    }
    case WM_SIZE:
        MoveWindow(GetDlgItem(hwnd, kTextId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_DESTROY:
        // The window does not know its key, so its entry is searched for by handle. If the entry
        // stayed, the next request for that file would be given a dead handle.
        for (auto it = Viewers.begin(); it != Viewers.end(); ++it)
            if (it->second == hwnd) {
                Viewers.erase(it);
                break;
            }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND ViewerFor(const std::string& key, const std::string& title)
{
    auto found = Viewers.find(key);
    if (found != Viewers.end()) return found->second;
    HINSTANCE instance = GetModuleHandle(nullptr);
    WNDCLASS wc = {};
    if (!GetClassInfo(instance, kViewerClass, &wc)) {
        wc.lpfnWndProc = HELPVIEWERPROC;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kViewerClass;
        if (!RegisterClass(&wc)) return 0;
    }
    HWND viewer = CreateWindowExA(0, kViewerClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  520, 420, 0, 0, instance, nullptr);
    if (viewer) Viewers[key] = viewer;
    return viewer;
}

}  // namespace

BOOL QuoravelWinHelp(HWND hwnd, LPCSTR file, UINT command, ULONG_PTR data)
{
    if (command != HELP_CONTEXT && command != HELP_CONTENTS && command != HELP_INDEX && command != HELP_QUIT)
        return FALSE;
    // When no file is found, HELP_QUIT reports success and the other commands report failure.
    OFSTRUCT found = {};
    // Found as OpenFile finds it: as given, then in the usual directories.
    if (!file || OpenFile(file, &found, OF_EXIST) == HFILE_ERROR) return command == HELP_QUIT;
    std::string key = found.szPathName;
    // File names ignore case on Windows, so "Control.hlp" and "CONTROL.HLP" must give one key and
    // share one window.
    CharUpperA(key.data());
    if (command == HELP_QUIT) {
        auto open = Viewers.find(key);
        // WM_DESTROY is handled inside this call and erases the entry, so the iterator must not be
        // used afterwards.
        if (open != Viewers.end()) DestroyWindow(open->second);
        return TRUE;
    }
    // The file is read anew for each request and before a window is made, so one that fails to
    // parse opens no empty viewer.
    auto help = ReadHelpFile(found.szPathName);
    if (!help) return FALSE;
    HWND viewer = ViewerFor(key, help->title);
    if (!viewer) return FALSE;
    // Only HELP_CONTEXT uses data, to choose the topic; the other commands show the first one, so
    // a parsed file must hold at least one topic.
    const auto& topic = command == HELP_CONTEXT ? help->TopicFor(static_cast<uint32_t>(data)) : help->topics.front();
    SetDlgItemTextA(viewer, kTextId, TopicText(topic).c_str());
    ShowWindow(viewer, SW_SHOWNORMAL);
    SetForegroundWindow(viewer);
    return TRUE;
}
