// The saver's settings: the record in memory and its stored form in control.ini.
#pragma once

#include <windows.h>

#define COOKIE_FILE_SIZE 128

struct SaverSettingsRecord {
    char CookieFile[COOKIE_FILE_SIZE];
    LOGFONT TextFont;
    int16_t TextRed, TextGreen, TextBlue;
    WORD Elapse;
    WORD Speed;
    LONG CookieCount;
    int16_t PasswordProtected;
};

extern SaverSettingsRecord SaverSettings;

extern const char CookieFileKey[];    // "CFile"
extern const char FontKey[];          // "Font"
extern const char AttrKey[];          // "Attr"
extern const char ElapseKey[];        // "Elapse"
extern const char SpeedKey[];         // "Speed"
extern const char CookieCountKey[];   // "CookieCount"
extern const char VersionKey[];       // "Version"
extern const char VersionText[];      // "01.50"

void LoadSaverSettings(void);
void WriteIntSetting(LPCSTR section, LPCSTR key, WORD value);

// The sixteen "Attr" numbers: the thirteen LOGFONT fields after the face name, then red, green, blue.
void FormatAttrText(LPSTR text, const LOGFONT* font, COLORREF colour);
// Scans an "Attr" text into TextFont and the colour fields of SaverSettings.
void ScanAttrText(LPCSTR text);
