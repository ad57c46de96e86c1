// The help file parser on any bytes; what it accepts must also lay out and paint.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/help/help_file.h"
#include "platform/help/help_window.h"
#include "platform/present/headless/headless.h"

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
    if (!file) {
        Check(!error.message.empty());
        return 0;
    }
    CheckShape(*file);
    if (size <= kShownInputBytes) {
        const uint32_t context = file->topics.back().context;
        HWND hwnd = platform::help::ShowHelpTopic({"/fuzz/input.hlp", "input.hlp"}, std::move(*file), context);
        Check(hwnd != 0);
        headless::PressKey(VK_END);
        headless::RunPending();
        DestroyWindow(hwnd);
    }
    return 0;
}
