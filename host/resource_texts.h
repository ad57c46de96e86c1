// The string table's texts, loaded once per run into their buffers.
#pragma once

#include <windows.h>

#define IDS_PROTECTED_KEY 1000
#define IDS_INI_FILE_NAME 1001
#define IDS_PASSWORD_SECTION 1002
#define IDS_PASSWORD_KEY 1003
#define IDS_MISMATCH_TEXT 1004
#define IDS_CHANGE_PASSWORD_CAPTION 1005
#define IDS_WRONG_OLD_PASSWORD_TEXT 1006
#define IDS_APP_NAME 1007
#define IDS_NO_HELP_MEMORY_TEXT 1008
#define IDS_PASSWORD_HELP_FILE 1009

extern char ProtectedKey[22];
extern char IniFileName[13];
extern char PasswordSection[22];
extern char PasswordKey[16];
extern char MismatchText[255];
extern char ChangePasswordCaption[30];
extern char WrongOldPasswordText[255];
extern char NoHelpMemoryText[255];
extern char PasswordHelpFile[13];

// The application title of the password boxes and of the help-failure message; never loaded.
extern const char ApplicationTitle[];

void LoadSaverStrings(void);
