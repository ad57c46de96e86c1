// The help file parser on any bytes; what it accepts must also load through WinHelp, lay
// out and paint, and what it refuses must not.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "memory_file.h"
#include "platform/help/help_file.h"
#include "platform/help/help_window.h"
#include "platform/testing/driver.h"

namespace {

using platform::help::HelpFile;

void Check(bool condition)
{
    if (!condition) std::abort();
}

void CheckShape(const HelpFile& file)
{
    Check(!file.title.empty());
    Check(!file.topics.empty());
    std::set<uint32_t> contexts;
    for (const auto& topic : file.topics) {
        Check(contexts.insert(topic.context).second);
        Check(!topic.title.empty());
        for (const auto& block : topic.blocks)
            for (char c : block.text) Check(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    }
}

// Painting every accepted input would make each run slow; small ones show the layout's faults.
constexpr size_t kShownInputBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (headless::Install(640, 480), true);
    (void)installed;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::help::HelpParseError error;
    std::optional<HelpFile> file = platform::help::ParseHelpFile(bytes, &error);
    if (file) CheckShape(*file);
    else Check(!error.message.empty());
    if (size > kShownInputBytes) return 0;

    // As the program asks for it: the file found, read, parsed again and its topic shown.
    static const MemoryFile help("input.hlp");
    help.Hold(data, size);
    const DWORD context = file ? file->topics.back().context : 0;
    const BOOL shown = WinHelp(0, help.path(), HELP_CONTEXT, context);
    Check(shown == (file ? TRUE : FALSE));
    if (shown) {
        headless::PressKey(VK_END);
        headless::RunPending();
    }
    WinHelp(0, help.path(), HELP_QUIT, 0);
    return 0;
}
