// The resource compiler on any script, with a header it may include ("names.h") and an icon
// file it may name ("icon.ico"): the input is the three, split at the first two NUL bytes.
// A mistake in them is a ScriptError; anything else that escapes is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scratch_file.h"
#include "tools/rc/script.h"

namespace {

void Write(const std::string& path, std::string_view bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// The next part of the input, up to a NUL byte or its end.
std::string_view Part(std::string_view& rest)
{
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFile script("test.rc");
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    Write(script.path(), Part(rest));
    Write(script.Beside("names.h"), Part(rest));
    Write(script.Beside("icon.ico"), rest);

    rc::Script parsed;
    try {
        parsed = rc::ParseScript(script.path(), {std::string(QUORAVEL_SOURCE_DIR) + "/platform/include", QUORAVEL_SOURCE_DIR});
    } catch (const rc::ScriptError&) {
        return 0;
    }
    for (const rc::IconEntry& icon : parsed.icons)
        if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != static_cast<size_t>(icon.width) * icon.height)
            std::abort();
    if (rc::EmitTables(parsed, "FuzzResources", "FUZZ").empty()) std::abort();
    return 0;
}
