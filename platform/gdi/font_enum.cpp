// EnumFontFamilies: the installed scalable families, one face each, or every face of one
// family. A face name of the platform's own (Arial, Helv, ...) names the installed family
// that draws it, as CreateFont finds it.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <tuple>
#include <vector>

#include "platform/gdi/font_match.h"

namespace platform::gdi {
namespace {

// The height the faces are described at: 12 points on the screen.
constexpr int16_t kDescribedHeight = -16;

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The installed family a name stands for, or empty when it names no font.
std::string FamilyNamed(const char* name)
{
    LOGFONT wanted{};
    std::strncpy(wanted.lfFaceName, name, LF_FACESIZE - 1);
    wanted.lfWeight = FW_NORMAL;
    const FontMatch& match = MatchFont(wanted);
    // The match keeps the asked name only when it is known; anything else stands in.
    return !match.file.empty() && match.face == wanted.lfFaceName ? match.family : std::string();
}

auto Key(const InstalledFace& face) { return std::tie(face.italic, face.weight, face.fixedPitch); }

// Upright faces first, each by weight; faces that a LOGFONT describes alike (the same
// style installed twice) are one.
std::vector<InstalledFace> DistinctFaces(std::vector<InstalledFace> faces)
{
    auto earlier = [](const InstalledFace& a, const InstalledFace& b) { return Key(a) < Key(b); };
    auto alike = [](const InstalledFace& a, const InstalledFace& b) { return Key(a) == Key(b); };
    std::stable_sort(faces.begin(), faces.end(), earlier);
    faces.erase(std::unique(faces.begin(), faces.end(), alike), faces.end());
    return faces;
}

int Distance(const InstalledFace& face) { return (face.italic ? 1000 : 0) + std::abs(face.weight - FW_NORMAL); }

// Each family once, sorted without regard to case, by the face nearest to the upright
// regular one.
std::vector<InstalledFace> OneFacePerFamily(std::vector<InstalledFace> faces)
{
    std::stable_sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
        const int order = strcasecmp(a.family.c_str(), b.family.c_str());
        return order != 0 ? order < 0 : Distance(a) < Distance(b);
    });
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const InstalledFace& a, const InstalledFace& b) { return SameName(a.family, b.family); }),
                faces.end());
    return faces;
}

LOGFONT Describe(const InstalledFace& face, const std::string& family)
{
    LOGFONT logfont{};
    logfont.lfHeight = kDescribedHeight;
    logfont.lfWeight = static_cast<int16_t>(face.weight);
    logfont.lfItalic = face.italic ? 1 : 0;
    logfont.lfCharSet = ANSI_CHARSET;
    logfont.lfOutPrecision = OUT_STROKE_PRECIS;
    logfont.lfPitchAndFamily = face.fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_DONTCARE;
    std::strncpy(logfont.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    return logfont;
}

// The metrics of the face as a font made from its LOGFONT draws it.
bool Measure(HDC dc, const LOGFONT& logfont, TEXTMETRIC& metrics)
{
    HFONT font = CreateFontIndirect(&logfont);
    if (!font) return false;
    HGDIOBJ old = SelectObject(dc, font);
    const bool measured = old && GetTextMetrics(dc, &metrics);
    if (old) SelectObject(dc, old);
    DeleteObject(font);
    return measured;
}

}  // namespace
}  // namespace platform::gdi

// The callback's last answer; 1 when it was never called, so that "stopped" (0) always
// means the callback stopped it.
int EnumFontFamilies(HDC hdc, LPCSTR lpszFamily, FONTENUMPROC lpEnumFontFamProc, LPARAM lParam)
{
    using namespace platform::gdi;
    TEXTMETRIC probe{};
    if (!lpEnumFontFamProc || !GetTextMetrics(hdc, &probe)) return 0;
    std::vector<InstalledFace> faces;
    std::string family;
    if (lpszFamily && *lpszFamily) {
        family = FamilyNamed(lpszFamily);
        if (family.empty()) return 1;
        faces = DistinctFaces(ListInstalledFaces(family));
    } else {
        faces = OneFacePerFamily(ListInstalledFaces({}));
    }
    int answer = 1;
    for (const InstalledFace& face : faces) {
        const LOGFONT logfont = Describe(face, family.empty() ? face.family : family);
        TEXTMETRIC metrics{};
        if (!Measure(hdc, logfont, metrics)) continue;
        answer = lpEnumFontFamProc(&logfont, &metrics, TRUETYPE_FONTTYPE, lParam);
        if (answer == 0) break;
    }
    return answer;
}
