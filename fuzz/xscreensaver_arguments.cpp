// quoravel-xscreensaver's command line and XSCREENSAVER_WINDOW: the input is the variable's
// value, then the arguments, split at NUL bytes. Whatever they hold, a window to draw into
// comes only from a window id written in full as decimal or 0x hexadecimal, 1 to 2^32 - 1.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/startup_xscreensaver/arguments.h"

namespace {

using platform::xscreensaver::Arguments;
using platform::xscreensaver::Request;

// The id the text names, or 0 when it names none.
unsigned long long ExpectedWindowId(const std::string& text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty()) return 0;
    unsigned long long value = 0;
    for (const char c : digits) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(hex ? std::isxdigit(u) : std::isdigit(u))) return 0;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(std::isdigit(u) ? u - '0' : std::tolower(u) - 'a' + 10);
        if (value > 0xFFFFFFFFull) return 0;
    }
    return value;
}

bool IsOption(const std::string& arg, const char* name)
{
    return arg == name || arg == std::string("-") + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (size_t at = 0; at <= input.size();) {
        const size_t end = std::min(input.find('\0', at), input.size());
        parts.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    const std::string handedOver = parts[0];
    std::vector<const char*> argv{"quoravel-xscreensaver"};
    for (size_t i = 1; i < parts.size(); i++) argv.push_back(parts[i].c_str());
    argv.push_back(nullptr);

    const Arguments parsed =
        platform::xscreensaver::ParseArguments(static_cast<int>(argv.size()) - 1, argv.data(), handedOver.c_str());
    unsigned long id = 0;
    if (platform::xscreensaver::ParseWindowId(handedOver.c_str(), id) != (ExpectedWindowId(handedOver) != 0)) std::abort();
    if (id != 0 && id != ExpectedWindowId(handedOver)) std::abort();
    if (parsed.request != Request::Draw) {
        if (parsed.window != 0 || (parsed.request != Request::ShowUsage && parsed.error.empty())) std::abort();
        return 0;
    }
    // The last -window-id's value wins, else the environment's id, else -root's root window.
    const std::string* named = nullptr;
    for (size_t i = 1; i + 1 < parts.size(); i++) {
        if (IsOption(parts[i], "-window-id")) named = &parts[i + 1];
        if (IsOption(parts[i], "-window-id") || IsOption(parts[i], "-visual") || IsOption(parts[i], "-geometry")) i++;
    }
    const unsigned long long expected = named ? ExpectedWindowId(*named) : ExpectedWindowId(handedOver);
    if (parsed.window != expected) std::abort();
    return 0;
}
