#include "platform/gdi/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/gdi/charset.h"
#include "platform/gdi/font_match.h"

namespace platform::gdi {
namespace {

FT_Library Library()
{
    // Lives as long as the process: faces may be released by static destructors.
    static FT_Library library = [] {
        // Tried once per process: after a failure the library stays null and each Load returns
        // false.
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The weights of the letters and the space in the average character width that the
// platform reports for outline fonts (the historic OS/2 table definition).
const int kAverageWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                 56, 17, 4,  49, 56, 71, 31, 10, 18, 3,  18, 2, 166};

constexpr double kDefaultCellHeight = 16;
// Half a tall screen; keeps the glyph cache of an absurd height (a damaged setting) small.
constexpr double kMaxEm = 512;

// Simulated italic leans by this much of the height: about 12 degrees.
constexpr double kSlant = 0.21875;

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

struct FontInstance::FreeTypeFace {
    FT_Face face = nullptr;
    bool symbol = false;
    int embolden = 0;   // pixels that a simulated bold widens every glyph by
    // Also frees the face when Load gives up halfway, so its early returns need no cleanup.
    ~FreeTypeFace()
    {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because deleting ft_ needs the complete FreeTypeFace type.
FontInstance::~FontInstance() = default;

std::shared_ptr<FontInstance> FontInstance::For(const LOGFONT& logfont)
{
    const FontMatch& match = MatchFont(logfont);
    if (match.file.empty()) return nullptr;
    using Key = std::tuple<std::string, int, std::string, bool, bool, int16_t, int16_t, int16_t, BYTE, BYTE, BYTE,
                           BYTE, BYTE>;
    Key key{match.file,          match.index,         match.face,        match.syntheticBold, match.syntheticItalic,
            logfont.lfHeight,    logfont.lfWidth,     logfont.lfWeight,  logfont.lfItalic,    logfont.lfUnderline,
            logfont.lfStrikeOut, logfont.lfCharSet,   logfont.lfPitchAndFamily};
    // Instances stay after their fonts are deleted, so a font made again (the renderer
    // makes one per cookie, the controls repaint often) finds its glyphs rendered.
    static std::map<Key, std::shared_ptr<FontInstance>> cache;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    constexpr size_t kCacheLimit = 64;
    if (cache.size() >= kCacheLimit) {
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.use_count() == 1 ? cache.erase(it) : std::next(it);
    }
    std::shared_ptr<FontInstance> instance(new FontInstance());
    if (!instance->Load(logfont)) return nullptr;
    cache.emplace(key, instance);
    return instance;
}

std::shared_ptr<FontInstance> FontInstance::Blank()
{
    static std::shared_ptr<FontInstance> blank = [] {
        // Load is not called, so ft_ stays null, which is what GlyphOf tests. The figures have to
        // agree among themselves: ascent 13 and descent 3 make the height of 16, and the underline
        // at 14 lies below the baseline but inside the cell.
        std::shared_ptr<FontInstance> instance(new FontInstance());
        TEXTMETRIC& tm = instance->metrics_;
        tm.tmHeight = 16;
        tm.tmAscent = 13;
        tm.tmDescent = 3;
        tm.tmAveCharWidth = 7;
        tm.tmMaxCharWidth = 14;
        tm.tmWeight = FW_NORMAL;
        tm.tmFirstChar = 0x1E;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = 0x1F;
        tm.tmBreakChar = 0x20;
        tm.tmPitchAndFamily = TMPF_FIXED_PITCH | FF_SWISS;
        tm.tmDigitizedAspectX = 96;
        tm.tmDigitizedAspectY = 96;
        instance->face_ = "System";
        instance->underline_.top = 14;
        instance->strikeOut_.top = 9;
        return instance;
    }();
    return blank;
}

bool FontInstance::Load(const LOGFONT& logfont)
{
    const FontMatch& match = MatchFont(logfont);
    FT_Library library = Library();
    if (!library) return false;
    ft_ = std::make_unique<FreeTypeFace>();
    if (FT_New_Face(library, match.file.c_str(), match.index, &ft_->face) != 0) return false;
    FT_Face face = ft_->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
    face_ = match.face;
    ft_->symbol = logfont.lfCharSet == SYMBOL_CHARSET && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;

    // The cell as the platform measures it: the Windows ascent and descent of the font.
    double upem = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    double winAscent = face->ascender, winDescent = -face->descender;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) winAscent = upem, winDescent = 0;
    // Negative heights are the em size, positive ones the whole cell, 0 a default cell.
    double cell = logfont.lfHeight > 0 ? logfont.lfHeight : kDefaultCellHeight;
    double em = logfont.lfHeight < 0 ? -double(logfont.lfHeight) : cell * upem / (winAscent + winDescent);
    em = std::clamp(em, 1.0, kMaxEm);
    double emX = em;
    if (logfont.lfWidth > 0 && os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        emX = std::clamp(logfont.lfWidth * upem / os2->xAvgCharWidth, 1.0, kMaxEm);
    if (FT_Set_Char_Size(face, Round(emX * 64), Round(em * 64), 72, 72) != 0) return false;

    TEXTMETRIC& tm = metrics_;
    int ascent = Round(winAscent * em / upem);
    int descent = logfont.lfHeight > 0 && em < kMaxEm ? int(cell) - ascent : Round(winDescent * em / upem);
    if (descent < 0) descent = 0;
    // The simulations keep the ink inside what the text measures: bold thickens to the
    // right within advances widened by as much (FreeType's own strength, a 24th of the em,
    // in whole pixels), and italic leans about the cell's bottom, past the last advance by
    // the overhang.
    if (match.syntheticBold) ft_->embolden = std::max(1, Round(em / 24));
    if (match.syntheticItalic) {
        FT_Matrix slant{0x10000, Round(kSlant * 0x10000), 0, 0x10000};
        FT_Vector lift{Round(descent * kSlant * 64), 0};
        FT_Set_Transform(face, &slant, &lift);
        tm.tmOverhang = static_cast<int16_t>(Round((ascent + descent) * kSlant));
    }
    tm.tmAscent = static_cast<int16_t>(ascent);
    tm.tmDescent = static_cast<int16_t>(descent);
    tm.tmHeight = static_cast<int16_t>(ascent + descent);
    tm.tmInternalLeading = static_cast<int16_t>(std::max(0, tm.tmHeight - Round(em)));
    double lineGap = hhea ? hhea->Line_Gap : face->height - (face->ascender - face->descender);
    double hheaSpan = hhea ? hhea->Ascender - hhea->Descender : face->ascender - face->descender;
    tm.tmExternalLeading =
        static_cast<int16_t>(std::max(0, Round((lineGap - ((winAscent + winDescent) - hheaSpan)) * em / upem)));
    tm.tmMaxCharWidth = static_cast<int16_t>(std::max(1, Round(face->max_advance_width * emX / upem)) + ft_->embolden);
    tm.tmWeight = static_cast<int16_t>(logfont.lfWeight <= 0 ? FW_NORMAL : std::min<int>(logfont.lfWeight, 1000));
    tm.tmItalic = logfont.lfItalic ? 1 : 0;
    tm.tmUnderlined = logfont.lfUnderline ? 1 : 0;
    tm.tmStruckOut = logfont.lfStrikeOut ? 1 : 0;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    // TMPF_FIXED_PITCH is set for variable pitch, as the platform defines it.
    tm.tmPitchAndFamily =
        static_cast<BYTE>(match.familyBits | TMPF_VECTOR | TMPF_TRUETYPE | (match.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = logfont.lfCharSet;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    int weighted = 0, total = 0;
    for (int i = 0; i < 27; ++i) {
        uint8_t byte = i < 26 ? static_cast<uint8_t>('a' + i) : ' ';
        weighted += Advance(byte) * kAverageWeights[i];
        total += kAverageWeights[i];
    }
    tm.tmAveCharWidth = static_cast<int16_t>(std::max(1, (weighted + total / 2) / total));

    // Underline below the baseline and strike-out through the lower-case letters, from
    // the font's own values where it has them.
    double scale = em / upem;
    underline_.height = std::max(1, Round(face->underline_thickness * scale));
    underline_.top = ascent + std::max(1, Round(-face->underline_position * scale) - underline_.height / 2);
    if (underline_.top + underline_.height > tm.tmHeight)
        underline_.top = std::max(0, tm.tmHeight - underline_.height);
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        strikeOut_.height = std::max(1, Round(os2->yStrikeoutSize * scale));
        strikeOut_.top = ascent - Round(os2->yStrikeoutPosition * scale);
    } else {
        strikeOut_.height = underline_.height;
        strikeOut_.top = ascent - Round(em * 0.26);
    }
    return true;
}

const Glyph& FontInstance::GlyphOf(uint8_t byte)
{
    if (glyphs_[byte]) return *glyphs_[byte];
    auto glyph = std::make_unique<Glyph>();
    if (!ft_) {
        glyph->advance = metrics_.tmAveCharWidth;
        glyphs_[byte] = std::move(glyph);
        return *glyphs_[byte];
    }
    FT_Face face = ft_->face;
    FT_UInt index = 0;
    if (ft_->symbol) {
        index = FT_Get_Char_Index(face, 0xF000 | byte);
        if (!index) index = FT_Get_Char_Index(face, byte);
    } else {
        index = FT_Get_Char_Index(face, Windows1252ToUnicode(byte));
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (ft_->embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            const FT_Pos strength = ft_->embolden * 64;
            FT_Outline_EmboldenXY(&slot->outline, strength, 0);
            FT_Outline_Translate(&slot->outline, strength / 2, 0);
            glyph->advance += ft_->embolden;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph->left = slot->bitmap_left;
            glyph->top = slot->bitmap_top;
            glyph->width = static_cast<int>(bitmap.width);
            glyph->height = static_cast<int>(bitmap.rows);
            glyph->coverage.resize(size_t(glyph->width) * glyph->height);
            for (int y = 0; y < glyph->height; ++y) {
                const uint8_t* row = bitmap.buffer + (bitmap.pitch >= 0 ? y : y - glyph->height + 1) * bitmap.pitch;
                std::copy_n(row, glyph->width, glyph->coverage.data() + size_t(y) * glyph->width);
            }
        }
    }
    glyphs_[byte] = std::move(glyph);
    return *glyphs_[byte];
}

}  // namespace platform::gdi
