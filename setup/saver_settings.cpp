#include "setup/saver_settings.h"

#include <string.h>

#include "host/resource_texts.h"
#include "host/state_reset.h"
#include "host/winmain.h"

SaverSettingsRecord SaverSettings = {};

void ResetSaverSettings(void)
{
    memset(&SaverSettings, 0, sizeof SaverSettings);
}

const char CookieFileKey[] = "CFile";
const char FontKey[] = "Font";
const char AttrKey[] = "Attr";
const char ElapseKey[] = "Elapse";
const char SpeedKey[] = "Speed";
const char CookieCountKey[] = "CookieCount";
const char VersionKey[] = "Version";
const char VersionText[] = "01.50";

static const char DefaultCookieFileName[] = "QUORAVEL.DAT";
static const char DefaultFaceName[] = "Arial";

// Read with a smaller limit than lfFaceName holds, as the stored form has always been read.
#define FACE_NAME_READ_LIMIT 24
#define ATTR_TEXT_SIZE 128
#define INT_SETTING_TEXT_SIZE 40

// The thirteen LOGFONT fields after the face name, then the red, green and blue of the text.
static const char AttrForm[] = "%d %d %d %d %d %u %u %u %u %u %u %u %u %d %d %d";
#define ATTR_FONT_NUMBERS 13
#define ATTR_NUMBERS 16

// Bold Arial of character height 19: what the font fields hold without an "Attr" number.
static const WORD DefaultFontNumbers[ATTR_FONT_NUMBERS] = {
    (WORD)-19, 0, 0, 0, FW_BOLD,
    0, 0, 0, ANSI_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS,
};
#define DEFAULT_TEXT_BLUE 255
#define DEFAULT_ELAPSE 1
#define DEFAULT_SPEED 4

static BOOL IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static LPCSTR SkipScanSpace(LPCSTR text)
{
    while (IsScanSpace(*text)) text++;
    return text;
}

// A decimal number with an optional sign, kept to its low 16 bits as a 16-bit integer
// receives it; nullptr when the text holds no number here.
static LPCSTR ScanNumber(LPCSTR text, WORD* value)
{
    text = SkipScanSpace(text);
    BOOL negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    if (*text < '0' || *text > '9') return nullptr;
    WORD number = 0;
    for (; *text >= '0' && *text <= '9'; text++) number = (WORD)(number * 10 + (*text - '0'));
    *value = negative ? (WORD)(0 - number) : number;
    return text;
}

// Walks the form as the C library's scanner does for the conversions the form uses: a blank
// matches any run of white space (also none), %d and %u a number, any other character itself.
// Stops at the first mismatch and returns how many numbers it stored.
static int ScanNumbers(LPCSTR text, LPCSTR form, WORD* values, int maxValues)
{
    int scanned = 0;
    while (*form && scanned < maxValues) {
        if (*form == ' ') {
            text = SkipScanSpace(text);
            form++;
        } else if (form[0] == '%' && (form[1] == 'd' || form[1] == 'u')) {
            text = ScanNumber(text, &values[scanned]);
            if (!text) break;
            scanned++;
            form += 2;
        } else {
            if (*text != *form) break;
            text++;
            form++;
        }
    }
    return scanned;
}

static void StoreFontNumbers(const WORD numbers[ATTR_FONT_NUMBERS])
{
    LOGFONT* font = &SaverSettings.TextFont;
    font->lfHeight = (int16_t)numbers[0];
    font->lfWidth = (int16_t)numbers[1];
    font->lfEscapement = (int16_t)numbers[2];
    font->lfOrientation = (int16_t)numbers[3];
    font->lfWeight = (int16_t)numbers[4];
    font->lfItalic = LOBYTE(numbers[5]);
    font->lfUnderline = LOBYTE(numbers[6]);
    font->lfStrikeOut = LOBYTE(numbers[7]);
    font->lfCharSet = LOBYTE(numbers[8]);
    font->lfOutPrecision = LOBYTE(numbers[9]);
    font->lfClipPrecision = LOBYTE(numbers[10]);
    font->lfQuality = LOBYTE(numbers[11]);
    font->lfPitchAndFamily = LOBYTE(numbers[12]);
}

void ScanAttrText(LPCSTR text)
{
    WORD numbers[ATTR_NUMBERS];
    int scanned = ScanNumbers(text, AttrForm, numbers, ATTR_NUMBERS);
    // A font field whose number is missing or unreadable takes its default; a colour
    // component keeps its value, as the scanner never reaches it.
    for (int i = scanned; i < ATTR_FONT_NUMBERS; i++) numbers[i] = DefaultFontNumbers[i];
    StoreFontNumbers(numbers);
    int16_t* colour[ATTR_NUMBERS - ATTR_FONT_NUMBERS] = {&SaverSettings.TextRed, &SaverSettings.TextGreen,
                                                          &SaverSettings.TextBlue};
    for (int i = ATTR_FONT_NUMBERS; i < scanned; i++) *colour[i - ATTR_FONT_NUMBERS] = (int16_t)numbers[i];
}

void FormatAttrText(LPSTR text, const LOGFONT* font, COLORREF colour)
{
    wsprintf(text, AttrForm, font->lfHeight, font->lfWidth, font->lfEscapement, font->lfOrientation,
             font->lfWeight, font->lfItalic, font->lfUnderline, font->lfStrikeOut, font->lfCharSet,
             font->lfOutPrecision, font->lfClipPrecision, font->lfQuality, font->lfPitchAndFamily,
             GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The Windows directory and the default cookie file's name, with one separator between.
static void BuildDefaultCookieFile(LPSTR path)
{
    path[0] = 0;
    GetWindowsDirectory(path, COOKIE_FILE_SIZE);
    int length = lstrlen(path);
    if (length == 0 || path[length - 1] != PATH_SEPARATOR) {
        path[length] = PATH_SEPARATOR;
        path[length + 1] = 0;
    }
    lstrcat(path, DefaultCookieFileName);
}

void LoadSaverSettings(void)
{
    // Room for the longest directory, the separator and the name; the read below cuts the
    // default to what CookieFile holds.
    char defaultPath[COOKIE_FILE_SIZE + sizeof DefaultCookieFileName + 1];
    BuildDefaultCookieFile(defaultPath);
    GetPrivateProfileString(AppName, CookieFileKey, defaultPath, SaverSettings.CookieFile, COOKIE_FILE_SIZE,
                            IniFileName);
    GetPrivateProfileString(AppName, FontKey, DefaultFaceName, SaverSettings.TextFont.lfFaceName,
                            FACE_NAME_READ_LIMIT, IniFileName);

    char attrText[ATTR_TEXT_SIZE];
    if (GetPrivateProfileString(AppName, AttrKey, "", attrText, sizeof attrText, IniFileName) > 0) {
        ScanAttrText(attrText);
    } else {
        StoreFontNumbers(DefaultFontNumbers);
        SaverSettings.TextBlue = DEFAULT_TEXT_BLUE;
    }

    SaverSettings.Elapse = (WORD)GetPrivateProfileInt(AppName, ElapseKey, DEFAULT_ELAPSE, IniFileName);
    SaverSettings.Speed = (WORD)GetPrivateProfileInt(AppName, SpeedKey, DEFAULT_SPEED, IniFileName);
    SaverSettings.CookieCount = (LONG)(WORD)GetPrivateProfileInt(AppName, CookieCountKey, 0, IniFileName);
    SaverSettings.PasswordProtected = (int16_t)GetPrivateProfileInt(AppName, ProtectedKey, 0, IniFileName);
}

void WriteIntSetting(LPCSTR section, LPCSTR key, WORD value)
{
    char text[INT_SETTING_TEXT_SIZE];
    wsprintf(text, "%u", value);
    WritePrivateProfileString(section, key, text, IniFileName);
}
