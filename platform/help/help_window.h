// The help window: one top-level window per help file, showing one topic at a time.
// WinHelp (winhelp.cpp) reads and parses the file and hands the result here.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/help/help_file.h"

namespace platform::help {

inline constexpr char kHelpWindowClass[] = "QuoravelHelp";

// Where a help file was found and the name it was asked for by.
struct HelpFileName {
    std::string path;
    std::string requested;
};

// Shows the topic with that context (the first topic when none has it or no context is
// given) in the window of the file, made when there is none and brought to the top
// otherwise. Returns the window, or 0 when it could not be made.
HWND ShowHelpTopic(const HelpFileName& name, HelpFile file, std::optional<uint32_t> context);

// Closes the window of the file found at path, or else of the file asked for by that
// name, if one is open.
void CloseHelpWindow(const std::string& path, const std::string& requested);

// What a help window shows: its topic, or nullptr for a window that is no help window.
const HelpTopic* ShownHelpTopic(HWND hwnd);

}  // namespace platform::help
