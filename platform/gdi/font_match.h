// Finding an installed font file for a LOGFONT through fontconfig.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::gdi {

struct FontMatch {
    std::string file;     // empty when no font at all is installed
    int index = 0;        // face within the file
    std::string family;   // the installed family
    std::string face;     // what GetTextFace reports
    bool syntheticBold = false;     // bold asked for, the file is not: embolden
    bool syntheticItalic = false;   // italic asked for, the file is upright: slant
    bool fixedPitch = false;
    BYTE familyBits = FF_DONTCARE;   // FF_ROMAN, FF_SWISS or FF_MODERN when known
};

// Begins loading fontconfig's configuration on a thread of its own, which the first match
// waits for: it takes several milliseconds, which a start-up can spend meanwhile on the
// display's round trips. Nothing else runs on that thread.
void StartLoadingFonts();

// The match for the face name, weight, italic and pitch and family of a LOGFONT; cached.
const FontMatch& MatchFont(const LOGFONT& logfont);

// A scalable face as fontconfig lists it.
struct InstalledFace {
    std::string family;   // its first family name
    int weight = FW_NORMAL;
    bool italic = false;  // italic or oblique
    bool fixedPitch = false;
};

// The faces whose family names include family (fontconfig's comparison, without regard to
// case or blanks), or every face when family is empty. Names are Windows-1252.
std::vector<InstalledFace> ListInstalledFaces(const std::string& family);

}  // namespace platform::gdi
