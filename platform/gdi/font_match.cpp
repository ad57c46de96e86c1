#include "platform/gdi/font_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <strings.h>
#include <thread>
#include <tuple>

#include "platform/gdi/charset.h"

namespace platform::gdi {
namespace {

// The platform's own faces, mapped to installed faces of the same metrics where one
// exists (Liberation's are metric-compatible) and to the closest shape otherwise.
struct FaceAlias {
    const char* name;
    const char* family;
    BYTE familyBits;
};
const FaceAlias kAliases[] = {
    {"Arial", "Liberation Sans", FF_SWISS},
    {"Helvetica", "Liberation Sans", FF_SWISS},
    {"Times New Roman", "Liberation Serif", FF_ROMAN},
    {"Times", "Liberation Serif", FF_ROMAN},
    {"Tms Rmn", "Liberation Serif", FF_ROMAN},
    {"MS Serif", "Liberation Serif", FF_ROMAN},
    {"Courier New", "Liberation Mono", FF_MODERN},
    {"Courier", "Liberation Mono", FF_MODERN},
    {"Fixedsys", "Liberation Mono", FF_MODERN},
    {"Terminal", "Liberation Mono", FF_MODERN},
    // The UI faces. Dialogs draw them bold, and at 8 points the bold narrow face gives the
    // platform's dialog units (a 12-pixel cell, letters averaging 6 pixels) with letters
    // no wider than those units, so every label fits the control its template sized.
    {"MS Sans Serif", "Liberation Sans Narrow", FF_SWISS},
    {"Helv", "Liberation Sans Narrow", FF_SWISS},
    {"MS Shell Dlg", "Liberation Sans Narrow", FF_SWISS},
    // The system font, bold and 16 pixels high, keeps the wider face.
    {"System", "DejaVu Sans", FF_SWISS},
};

// Weights from here up are bold: a face lighter than that is emboldened to draw them.
constexpr int kBoldFrom = FW_SEMIBOLD;

const FaceAlias* FindAlias(const char* name)
{
    for (const FaceAlias& alias : kAliases)
        if (strcasecmp(alias.name, name) == 0) return &alias;
    return nullptr;
}

// fontconfig's generic family for what the LOGFONT says of pitch and family.
const char* GenericFamily(BYTE pitchAndFamily, BYTE aliasBits)
{
    BYTE family = aliasBits ? aliasBits : static_cast<BYTE>(pitchAndFamily & 0xF0);
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return "monospace";
    if (family == FF_ROMAN) return "serif";
    return "sans-serif";
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// Fontconfig's configuration in force and its caches. FcInit would also read every
// configuration that could be enabled (conf.avail), for the tools that list them: a
// third of its time at start-up, for nothing a match uses.
bool LoadFontconfig()
{
    FcConfig* config = FcConfigCreate();
    const bool loaded = config && FcConfigParseAndLoad(config, nullptr, FcTrue) && FcConfigBuildFonts(config) &&
                        FcConfigSetCurrent(config);
    if (config) FcConfigDestroy(config);   // the current configuration holds its own reference
    return loaded || FcInit();
}

// Loads fontconfig, when StartLoadingFonts began that. The first match waits for its
// result rather than for the thread's end, which takes a while longer.
std::thread FontLoader;
enum LoaderState : int { kNotStarted, kLoading, kLoaded, kFailed };
std::atomic<int> Loader{kNotStarted};

bool LoaderSucceeded()
{
    for (int state = Loader.load(); state == kLoading; state = Loader.load()) Loader.wait(kLoading);
    return Loader.load() == kLoaded;
}

// At exit, also when no font was ever asked for.
void ReleaseLoadedFonts()
{
    if (FontLoader.joinable()) FontLoader.join();
    if (Loader.load() == kLoaded) FcFini();
}

bool FontconfigReady()
{
    // Fontconfig's state is given back at exit, so that leak checks see only our own.
    static const bool ready = [] {
        if (LoaderSucceeded()) return true;
        bool ok = LoadFontconfig();
        if (ok) std::atexit(FcFini);
        return ok;
    }();
    return ready;
}

std::string StringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int IntOf(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// The scalable faces that the pattern names, with their own styles: a listing is not
// rewritten by the rules that edit a match.
std::vector<InstalledFace> Listed(FcPattern* pattern)
{
    std::vector<InstalledFace> faces;
    if (!FontconfigReady()) return faces;
    // Only scalable faces: they are what the layer draws at every size.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr));
    if (!objects) return faces;
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern, objects.get()));
    if (!fonts) return faces;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        InstalledFace face;
        face.family = Utf8ToWindows1252(StringOf(font, FC_FAMILY));
        if (face.family.empty()) continue;
        face.weight = std::clamp(FcWeightToOpenType(IntOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR)), 1, 1000);
        face.italic = IntOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        face.fixedPitch = IntOf(font, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
        faces.push_back(face);
    }
    return faces;
}

FontMatch Resolve(const std::string& name, int weight, bool italic, BYTE pitchAndFamily)
{
    if (!FontconfigReady()) return {};
    FcConfig* config = FcConfigGetCurrent();
    const FaceAlias* alias = FindAlias(name.c_str());
    Pattern pattern(FcPatternCreate());
    if (alias) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(alias->family));
    // The program's face names are Windows-1252; fontconfig's are UTF-8.
    std::string utf8Name = Windows1252ToUtf8(name);
    if (!name.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Name.c_str()));
    const char* generic = GenericFamily(pitchAndFamily, alias ? alias->familyBits : 0);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if ((pitchAndFamily & 0x03) == FIXED_PITCH) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FontMatch match;
    FcResult result = FcResultNoMatch;
    Pattern found(FcFontMatch(config, pattern.get(), &result));
    if (!found || result != FcResultMatch) return match;
    match.file = StringOf(found.get(), FC_FILE);
    match.index = IntOf(found.get(), FC_INDEX, 0);
    match.family = Utf8ToWindows1252(StringOf(found.get(), FC_FAMILY));
    // The match may say bold or oblique of a regular face (fontconfig's rules for
    // emboldening and slanting); what to simulate follows the file's own style.
    Pattern own(FcPatternCreate());
    FcPatternAddString(own.get(), FC_FILE, reinterpret_cast<const FcChar8*>(match.file.c_str()));
    FcPatternAddInteger(own.get(), FC_INDEX, match.index);
    const std::vector<InstalledFace> listed = Listed(own.get());
    InstalledFace face;
    face.weight = FcWeightToOpenType(IntOf(found.get(), FC_WEIGHT, FC_WEIGHT_REGULAR));
    face.italic = IntOf(found.get(), FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    if (!listed.empty()) face = listed.front();
    match.syntheticBold = weight >= kBoldFrom && face.weight < kBoldFrom;
    match.syntheticItalic = italic && !face.italic;
    match.fixedPitch = IntOf(found.get(), FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
    match.familyBits = alias ? alias->familyBits
                             : static_cast<BYTE>(match.fixedPitch ? FF_MODERN : (pitchAndFamily & 0xF0));
    // A face that exists, by its own name or as one of the platform's, keeps its name;
    // anything else is reported as what stands in for it.
    bool known = alias || strcasecmp(match.family.c_str(), name.c_str()) == 0;
    match.face = known && !name.empty() ? name : match.family;
    return match;
}

}  // namespace

std::vector<InstalledFace> ListInstalledFaces(const std::string& family)
{
    Pattern pattern(FcPatternCreate());
    if (!pattern) return {};
    const std::string utf8Family = Windows1252ToUtf8(family);
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Family.c_str()));
    return Listed(pattern.get());
}

void StartLoadingFonts()
{
    if (Loader.load() != kNotStarted) return;
    Loader = kLoading;
    FontLoader = std::thread([] {
        Loader = LoadFontconfig() ? kLoaded : kFailed;
        Loader.notify_all();
    });
    std::atexit(ReleaseLoadedFonts);
}

const FontMatch& MatchFont(const LOGFONT& logfont)
{
    char name[LF_FACESIZE + 1] = {};
    for (int i = 0; i < LF_FACESIZE && logfont.lfFaceName[i]; ++i) name[i] = logfont.lfFaceName[i];
    int weight = logfont.lfWeight <= 0 ? FW_NORMAL : (logfont.lfWeight > 1000 ? 1000 : logfont.lfWeight);
    bool italic = logfont.lfItalic != 0;
    using Key = std::tuple<std::string, int, bool, BYTE>;
    static std::map<Key, FontMatch> cache;
    Key key{name, weight, italic, logfont.lfPitchAndFamily};
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Resolve(name, weight, italic, logfont.lfPitchAndFamily)).first;
    return it->second;
}

}  // namespace platform::gdi
