/*
 * Asks fontconfig for the family names of the installed scalable faces and returns them sorted,
 * with repeats removed. The three fontconfig objects behind the query are owned by unique_ptr with
 * the deleters below, so an early return frees whatever was already made. If fontconfig cannot
 * start, build the query or list the fonts, the result is an empty vector.
 */
#include "platform/commdlg/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <strings.h>

namespace platform::commdlg {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

}  // namespace

std::vector<std::string> InstalledFontFamilies()
{
    std::vector<std::string> families;
    if (!FcInit()) return families;
    // Only scalable faces: they are what the layer draws at every size.
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!pattern || !objects) return families;
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) return families;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // The string belongs to the pattern, so it is copied before the font set is freed.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family && *family)
            families.emplace_back(reinterpret_cast<const char*>(family));
    }
    auto less = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
    auto same = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; };
    std::sort(families.begin(), families.end(), less);
    // unique drops only neighbours, so it relies on the sort above using the same comparison:
    // "Arial" and "ARIAL" end up adjacent and one stays.
    families.erase(std::unique(families.begin(), families.end(), same), families.end());
    return families;
}

}  // namespace platform::commdlg
