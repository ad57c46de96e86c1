// The resource compiler's view of a resource script: what it parsed, and the error that
// stops a build when the script is wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// A mistake in the script or in a file it names; what() reads "file:line: message".
class ScriptError : public std::runtime_error {
public:
    ScriptError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
    explicit ScriptError(const std::string& message) : std::runtime_error(message) {}
};

struct StringEntry {
    uint16_t id;
    std::string text;
};

struct ControlEntry {
    int16_t id;
    std::string windowClass;
    std::string text;
    uint32_t style;
    uint32_t exStyle;
    int16_t x, y, cx, cy;
};

struct DialogEntry {
    uint16_t id;
    std::string caption;
    uint32_t style;
    int16_t x, y, cx, cy;
    bool hasFont;
    std::string fontFace;
    int16_t fontPointSize;
    std::vector<ControlEntry> controls;
};

struct IconEntry {
    uint16_t id;
    int16_t width, height;
    std::vector<uint32_t> pixels;   // 0xAARRGGBB, top row first
};

struct Script {
    std::vector<StringEntry> strings;
    std::vector<DialogEntry> dialogs;
    std::vector<IconEntry> icons;
};

// Reads the script and every file it includes or names. includeDirs are searched after the
// including file's own directory.
Script ParseScript(const std::filesystem::path& path, const std::vector<std::filesystem::path>& includeDirs);

// Decodes a 32x32 (or other size) 4-bit icon file; errors name the file.
IconEntry DecodeIconFile(const std::filesystem::path& path, uint16_t id);

// The C++ source that defines `const resources::ModuleResources <symbol>`.
std::string EmitTables(const Script& script, const std::string& symbol, const std::string& moduleName);

}  // namespace rc
