// The "Attr" scan against the C library's scanner: the numbers it reaches land in their
// fields (the byte fields keep their low 8 bits), font fields it does not reach take their
// defaults, colours it does not reach keep their values; and what is formatted scans back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "setup/saver_settings.h"

namespace {

const int16_t KeptColour[3] = {111, 222, 333};

void SetColour(const int16_t colour[3])
{
    SaverSettings.TextRed = colour[0];
    SaverSettings.TextGreen = colour[1];
    SaverSettings.TextBlue = colour[2];
}

// The library's reading of a number beyond its long range differs from a 16-bit one.
bool HasHugeNumber(const std::string& text)
{
    size_t run = 0;
    for (char c : text) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run > 15) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, std::min<size_t>(size, 127));
    text = text.c_str();

    SaverSettings = {};
    ScanAttrText("");
    const LOGFONT defaults = SaverSettings.TextFont;

    SetColour(KeptColour);
    ScanAttrText(text.c_str());
    const LOGFONT& font = SaverSettings.TextFont;

    if (!HasHugeNumber(text)) {
        short s[5], colour[3];
        unsigned short u[8];
        int n = std::sscanf(text.c_str(), "%hd %hd %hd %hd %hd %hu %hu %hu %hu %hu %hu %hu %hu %hd %hd %hd", &s[0],
                            &s[1], &s[2], &s[3], &s[4], &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7],
                            &colour[0], &colour[1], &colour[2]);
        if (n < 0) n = 0;
        const int16_t signedFields[5] = {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation,
                                         font.lfWeight};
        const int16_t signedDefaults[5] = {defaults.lfHeight, defaults.lfWidth, defaults.lfEscapement,
                                           defaults.lfOrientation, defaults.lfWeight};
        for (int i = 0; i < 5; i++)
            if (signedFields[i] != (i < n ? s[i] : signedDefaults[i])) abort();
        const BYTE* byteFields = &font.lfItalic;
        const BYTE* byteDefaults = &defaults.lfItalic;
        for (int i = 0; i < 8; i++)
            if (byteFields[i] != (5 + i < n ? (BYTE)u[i] : byteDefaults[i])) abort();
        const int16_t colourFields[3] = {SaverSettings.TextRed, SaverSettings.TextGreen, SaverSettings.TextBlue};
        for (int i = 0; i < 3; i++)
            if (colourFields[i] != (13 + i < n ? colour[i] : KeptColour[i])) abort();
    }

    const LOGFONT scanned = font;
    const COLORREF colour = RGB(SaverSettings.TextRed, SaverSettings.TextGreen, SaverSettings.TextBlue);
    char formatted[128];
    FormatAttrText(formatted, &scanned, colour);
    SetColour(KeptColour);
    ScanAttrText(formatted);
    if (std::memcmp(&SaverSettings.TextFont, &scanned, offsetof(LOGFONT, lfFaceName)) != 0) abort();
    if (RGB(SaverSettings.TextRed, SaverSettings.TextGreen, SaverSettings.TextBlue) != colour) abort();
    if (SaverSettings.TextRed > 255 || SaverSettings.TextGreen > 255 || SaverSettings.TextBlue > 255) abort();
    return 0;
}
