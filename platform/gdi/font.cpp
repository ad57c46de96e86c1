// Fonts: LOGFONTs realised through fontconfig and FreeType, and what a DC tells of them.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi/font.h"
#include "platform/include/module_state.h"
#include "platform/include/platform_testing.h"

using namespace platform::gdi;

namespace {

// Creates fonts and answers metric and face-name queries for a DC. Creation realises the LOGFONT
// at once through FontInstance::For; the queries go through DcFont, which falls back until it has
// an instance. The counter here makes creation fail on demand.
platform::ModuleState<int> FailingFonts(platform::StateLayer::Gdi);

FontInstance* Realise(HFONT handle)
{
    FontObject* font = Find<FontObject>(handle);
    if (!font) return nullptr;
    // A failed attempt leaves the instance null, so the next use tries again.
    if (!font->instance) font->instance = FontInstance::For(font->logfont);
    return font->instance.get();
}

}  // namespace

FontInstance& platform::gdi::DcFont(const DcState& state)
{
    if (FontInstance* font = Realise(state.font)) return *font;
    if (FontInstance* system = Realise(StockObject(SYSTEM_FONT))) return *system;
    // Blank keeps its instance in a static, so the reference outlives this call.
    return *FontInstance::Blank();
}

HFONT CreateFontIndirect(const LOGFONT* lplf)
{
    if (!lplf) return 0;
    // Calls with a null LOGFONT return earlier and don't use up a requested failure.
    if (*FailingFonts > 0) {
        --*FailingFonts;
        return 0;
    }
    FontObject font;
    font.logfont = *lplf;
    font.logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
    font.instance = FontInstance::For(font.logfont);
    if (!font.instance) return 0;
    return AddObject(std::move(font));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc || !lptm) return FALSE;
    *lptm = DcFont(dc->state).Metrics();
    return TRUE;
}

int GetTextFace(HDC hdc, int c, LPSTR lpName)
{
    DcObject* dc = Find<DcObject>(hdc);
    if (!dc) return 0;
    const std::string& face = DcFont(dc->state).Face();
    int length = static_cast<int>(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    // Without a buffer the result counts the terminator; with one it doesn't. "Arial" gives 6
    // here, but c = 4 copies "Ari" and returns 3.
    if (!lpName) return length + 1;
    if (c <= 0) return 0;
    int n = std::min(length, c - 1);
    std::memcpy(lpName, face.data(), size_t(n));
    lpName[n] = '\0';
    return n;
}

void platform_testing::FailNextFonts(int n) { *FailingFonts = n; }
