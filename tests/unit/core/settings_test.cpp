/*
 * Checks how the saver's settings travel between an ini file and the global SaverSettings. Most
 * tests write a file with WriteIni, call LoadSaverSettings and compare the fields of that global;
 * the last one instead formats and scans the Attr text in memory. The sixteen numbers of Attr are
 * compared as one array, so a wrong field shows wherever it is. Loading can leave colours as they
 * were, so a result depends on what SaverSettings held before the call, and tests about that set
 * it first.
 */
#include <array>
#include <string>

#include "core_fixture.h"
#include "setup/saver_settings.h"

namespace {

// The thirteen font fields after the face name, then red, green, blue.
using AttrNumbers = std::array<int, 16>;

// Takes its values from SaverSettings at the moment of the call, so call it after the load or scan
// under test. The order is that of the numbers in the Attr text, and the byte fields widen to int
// without a sign: 255 stays 255.
AttrNumbers LoadedAttr()
{
    const LOGFONT& f = SaverSettings.TextFont;
    return {f.lfHeight,       f.lfWidth,          f.lfEscapement, f.lfOrientation, f.lfWeight,
            f.lfItalic,       f.lfUnderline,      f.lfStrikeOut,  f.lfCharSet,     f.lfOutPrecision,
            f.lfClipPrecision, f.lfQuality,       f.lfPitchAndFamily,
            SaverSettings.TextRed, SaverSettings.TextGreen, SaverSettings.TextBlue};
}

// Height -19, weight 700 (FW_BOLD) and 34 for VARIABLE_PITCH | FF_SWISS, which is 2 + 32. The red
// and green zeros hold only if those fields were zero before loading, because a missing Attr does
// not set them; the 255 for blue is set.
const AttrNumbers DefaultAttr = {-19, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34, 0, 0, 255};

// Reads the text back through the profile API instead of the loader, so a test sees what was
// really written. The fallback text tells a key that is absent from one with an empty value.
std::string ProfileValue(LPCSTR section, LPCSTR key)
{
    char value[128];
    GetPrivateProfileString(section, key, "(missing)", value, sizeof value, IniFileName);
    return value;
}

}  // namespace

class SaverSettingsTest : public CoreTest {};

// The body loads nothing itself, so these texts must be in place before it starts. AppName is also
// the ini section that the other tests write their settings under.
TEST_F(SaverSettingsTest, LoadsTheTextsOfTheStringTable)
{
    EXPECT_STREQ(IniFileName, "control.ini");
    EXPECT_STREQ(PasswordSection, "ScreenSaver");
    EXPECT_STREQ(PasswordKey, "Password");
    EXPECT_STREQ(ProtectedKey, "PWProtected");
    EXPECT_STREQ(AppName, "ScreenSaver.quoravel");
    EXPECT_STREQ(ChangePasswordCaption, "Change Password");
    EXPECT_STREQ(PasswordHelpFile, "control.hlp");
    EXPECT_STREQ(MismatchText, "The values for New Password and Retype New Password do not match.\n\nTry again.");
    EXPECT_STREQ(WrongOldPasswordText,
                 "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again.");
    EXPECT_STREQ(NoHelpMemoryText, "Not enough memory to start Help.\n\nQuit one or more applications to increase "
                                   "available memory, and then try again.");
    EXPECT_STREQ(ApplicationTitle, "Quoravel");
}

// The file does hold Attr and PWProtected, but in another section, so a loader that ignored the
// section name would give 1 for the flag instead of 0.
TEST_F(SaverSettingsTest, EveryMissingKeyGivesItsDefault)
{
    WriteIni("[Other]\nAttr=1 2 3\nPWProtected=1\n");
    LoadSaverSettings();
    EXPECT_EQ(std::string(SaverSettings.CookieFile), windowsDirectory + "/QUORAVEL.DAT");
    EXPECT_STREQ(SaverSettings.TextFont.lfFaceName, "Arial");
    EXPECT_EQ(LoadedAttr(), DefaultAttr);
    EXPECT_EQ(SaverSettings.Elapse, 1);
    EXPECT_EQ(SaverSettings.Speed, 4);
    EXPECT_EQ(SaverSettings.CookieCount, 0);
    EXPECT_EQ(SaverSettings.PasswordProtected, 0);
}

// The scalar values all differ from their defaults, for example Speed 9 against 4, so a key that
// was not read cannot pass unnoticed. PWProtected stands in both sections with opposite values to
// show which one counts.
TEST_F(SaverSettingsTest, ReadsEveryKeyOfTheSaversSection)
{
    WriteIni("[ScreenSaver]\nPWProtected=0\n"
             "[ScreenSaver.quoravel]\nCFile=/data/my.dat\nFont=Times New Roman\n"
             "Attr=-24 3 0 0 400 1 1 0 0 3 2 1 18 12 200 7\nElapse=7\nSpeed=9\nCookieCount=321\nPWProtected=1\n");
    LoadSaverSettings();
    EXPECT_STREQ(SaverSettings.CookieFile, "/data/my.dat");
    EXPECT_STREQ(SaverSettings.TextFont.lfFaceName, "Times New Roman");
    EXPECT_EQ(LoadedAttr(), (AttrNumbers{-24, 3, 0, 0, 400, 1, 1, 0, 0, 3, 2, 1, 18, 12, 200, 7}));
    EXPECT_EQ(SaverSettings.Elapse, 7);
    EXPECT_EQ(SaverSettings.Speed, 9);
    EXPECT_EQ(SaverSettings.CookieCount, 321);
    EXPECT_EQ(SaverSettings.PasswordProtected, 1) << "the flag is the saver's own, not the password section's";
}

TEST_F(SaverSettingsTest, ScansTheAttrFormLikeTheLibraryScanner)
{
    // Only the last three entries are used. They are put in the colours before each load, nonzero
    // and all different, so a colour that was overwritten, cleared or swapped is seen.
    const AttrNumbers kept = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11, 22, 33};
    // Numbers wrap to the width of their field. A byte keeps the low 8 bits, so 300 gives 300 -
    // 256 = 44; a 16-bit field turns 70000 into 70000 - 65536 = 4464. Scanning ends at the first
    // thing that is no number, so in the comma case the 100 is never reached and the weight stays
    // 700.
    struct { const char* what; const char* attr; AttrNumbers loaded; } cases[] = {
        {"runs of blanks and tabs", "  -19\t\t0  0 0   700 0 0 0 0 3 2 1 34\t0 0 255  ",  DefaultAttr},
        {"no blank between a number and a sign", "-19-1 0 0 700 0 0 0 0 3 2 1 34 0 0 255",
         {-19, -1, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34, 0, 0, 255}},
        {"low 8 bits of a byte field", "-19 0 0 0 700 300 256 511 0 3 2 1 34 0 0 255",
         {-19, 0, 0, 0, 700, 44, 0, 255, 0, 3, 2, 1, 34, 0, 0, 255}},
        {"16-bit wrap", "70000 -70000 0 0 700 0 0 0 0 3 2 1 34 65537 0 -1",
         {4464, -4464, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34, 1, 0, -1}},
        {"trailing text is ignored", "-19 0 0 0 700 0 0 0 0 3 2 1 34 0 0 255 junk 9", DefaultAttr},
        // What the scanner does not reach: font fields get their defaults, colours keep theirs.
        {"two numbers", "-30 5", {-30, 5, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34, 11, 22, 33}},
        {"fourteen numbers", "1 2 3 4 5 6 7 8 9 10 11 12 13 14", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 22, 33}},
        {"not a number", "bold", {-19, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34, 11, 22, 33}},
        {"stops at a comma", "-12 0 0,0 100", {-12, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34, 11, 22, 33}},
        {"a sign alone", "- 5", {-19, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34, 11, 22, 33}},
    };
    for (const auto& c : cases) {
        // Clears what the previous case loaded, so no field can pass on an old value. The colours
        // must be set after this line, or it would wipe them.
        SaverSettings = {};
        SaverSettings.TextRed = (int16_t)kept[13];
        SaverSettings.TextGreen = (int16_t)kept[14];
        SaverSettings.TextBlue = (int16_t)kept[15];
        WriteIni(std::string("[ScreenSaver.quoravel]\nAttr=") + c.attr + "\n");
        LoadSaverSettings();
        EXPECT_EQ(LoadedAttr(), c.loaded) << c.what;
    }
}

// Empty and unreadable are different cases: text such as "bold" leaves all three colours alone,
// while an empty value still sets blue to 255.
TEST_F(SaverSettingsTest, AnEmptyAttrCountsAsMissing)
{
    WriteIni("[ScreenSaver.quoravel]\nAttr=\n");
    SaverSettings = {};
    SaverSettings.TextRed = 9;
    LoadSaverSettings();
    // The 0 expected for green comes from clearing SaverSettings above, not from a default.
    AttrNumbers expected = DefaultAttr;
    expected[13] = 9;   // red and green are left as they were
    EXPECT_EQ(LoadedAttr(), expected);
}

// Of the 26 letters the face name keeps the first 23, A to W, followed by the terminating zero.
TEST_F(SaverSettingsTest, KeepsTheLimitsOfTheStoredForm)
{
    WriteIni("[ScreenSaver.quoravel]\nFont=ABCDEFGHIJKLMNOPQRSTUVWXYZ\nCookieCount=70000\n");
    LoadSaverSettings();
    EXPECT_STREQ(SaverSettings.TextFont.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVW");
    // The expected count is taken from the profile API and cut to 16 bits, so the test does not
    // fix what the API returns for a number beyond that range. Going through WORD keeps the result
    // from being negative.
    EXPECT_EQ(SaverSettings.CookieCount,
              (LONG)(WORD)GetPrivateProfileInt("ScreenSaver.quoravel", "CookieCount", 0, IniFileName));
    EXPECT_LT(SaverSettings.CookieCount, 65536) << "only the 16-bit reading is kept";
}

// The two added directories alone bring 142 characters. The path must be cut to COOKIE_FILE_SIZE -
// 1, which leaves room for the terminating zero that the string comparison relies on.
TEST_F(SaverSettingsTest, ADeepWindowsDirectoryGivesACutDefaultPathWithoutOverrunning)
{
    std::string deep = windowsDirectory + "/" + std::string(100, 'd') + "/" + std::string(40, 'e');
    setenv("QUORAVEL_WINDIR", deep.c_str(), 1);
    LoadSaverSettings();
    std::string expected = (deep + "/QUORAVEL.DAT").substr(0, COOKIE_FILE_SIZE - 1);
    EXPECT_EQ(std::string(SaverSettings.CookieFile), expected);
}

// 65535 is the case that matters: treated as a signed 16-bit number it would be written as -1. All
// cases use the same key, but each starts from a newly written ini file.
TEST_F(SaverSettingsTest, WritesNumbersAsUnsignedDecimal)
{
    struct { WORD value; const char* text; } cases[] = {{0, "0"}, {7, "7"}, {50, "50"}, {65535, "65535"}};
    for (auto [value, text] : cases) {
        WriteIntSetting(AppName, "Speed", value);
        EXPECT_EQ(ProfileValue(AppName, "Speed"), text);
    }
}

TEST_F(SaverSettingsTest, FormattedAttrReadsBackAsTheSameFontAndColour)
{
    // Fields not named below stay 0 and supply the zeros of the expected text.
    LOGFONT font = {};
    font.lfHeight = -19;
    font.lfWeight = FW_BOLD;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    font.lfClipPrecision = CLIP_STROKE_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    char text[128];
    FormatAttrText(text, &font, RGB(0, 0, 255));
    EXPECT_STREQ(text, "-19 0 0 0 700 0 0 0 0 3 2 1 34 0 0 255");

    // Uses both ends of the 16-bit range and bytes of 255, where a wrong sign or width would show.
    // ScanAttrText puts its result in SaverSettings, and since all sixteen numbers are present,
    // nothing from before the call remains.
    LOGFONT odd = {-32768, 32767, -900, 900, 400, 255, 1, 1, 255, 0, 0, 2, 0x31, ""};
    FormatAttrText(text, &odd, RGB(200, 128, 1));
    ScanAttrText(text);
    EXPECT_EQ(LoadedAttr(), (AttrNumbers{-32768, 32767, -900, 900, 400, 255, 1, 1, 255, 0, 0, 2, 0x31, 200, 128, 1}));
}
