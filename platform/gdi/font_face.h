// A realised font: one FreeType face at one size and style, its metrics in the
// platform's terms, and its rendered glyphs, one for each byte of the character set.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform::gdi {

struct Glyph {
    int advance = 0;
    int left = 0, top = 0;          // bitmap position from the pen on the baseline (top above it)
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width x height, 0 to 255
};

class FontInstance {
public:
    // The instance for a LOGFONT, shared between all fonts made alike; nullptr when no
    // installed font can be loaded at all.
    static std::shared_ptr<FontInstance> For(const LOGFONT& logfont);
    // Stands in when no font file can be loaded at all: it measures like the system
    // font and draws nothing, so layouts never divide by zero.
    static std::shared_ptr<FontInstance> Blank();
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const TEXTMETRIC& Metrics() const { return metrics_; }
    const std::string& Face() const { return face_; }
    const Glyph& GlyphOf(uint8_t byte);
    int Advance(uint8_t byte) { return GlyphOf(byte).advance; }

    // Underline and strike-out: bands of rows, counted from the cell's top.
    struct Band {
        int top = 0, height = 1;
    };
    Band Underline() const { return underline_; }
    Band StrikeOut() const { return strikeOut_; }

private:
    struct FreeTypeFace;
    FontInstance() = default;
    bool Load(const LOGFONT& logfont);

    std::unique_ptr<FreeTypeFace> ft_;
    TEXTMETRIC metrics_{};
    std::string face_;
    Band underline_, strikeOut_;
    std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

}  // namespace platform::gdi
