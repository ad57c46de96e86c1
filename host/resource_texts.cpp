/*
 * Fixed global buffers hold the texts: they start out empty, loading fills them from the resources
 * of ProgramInstance, and the reset empties them again. ProgramInstance must therefore be set
 * before loading, and a reader that comes earlier finds empty strings.
 */
#include "host/resource_texts.h"

#include <string.h>

#include "host/state_reset.h"
#include "host/winmain.h"

char ProtectedKey[22] = {0};
// Room for 12 characters and the zero, as in an 8.3 name (8 + 1 + 3); the header repeats each
// size, and both must agree to compile.
char IniFileName[13] = {0};
char PasswordSection[22] = {0};
char PasswordKey[16] = {0};
char MismatchText[255] = {0};
char ChangePasswordCaption[30] = {0};
char WrongOldPasswordText[255] = {0};
char NoHelpMemoryText[255] = {0};
char PasswordHelpFile[13] = {0};

const char ApplicationTitle[] = "Quoravel";

// Clears whole buffers, so no tail of an earlier text stays behind a shorter one; ApplicationTitle
// is constant and needs no reset.
void ResetResourceTexts(void)
{
    memset(ProtectedKey, 0, sizeof ProtectedKey);
    memset(IniFileName, 0, sizeof IniFileName);
    memset(PasswordSection, 0, sizeof PasswordSection);
    memset(PasswordKey, 0, sizeof PasswordKey);
    memset(MismatchText, 0, sizeof MismatchText);
    memset(ChangePasswordCaption, 0, sizeof ChangePasswordCaption);
    memset(WrongOldPasswordText, 0, sizeof WrongOldPasswordText);
    memset(NoHelpMemoryText, 0, sizeof NoHelpMemoryText);
    memset(PasswordHelpFile, 0, sizeof PasswordHelpFile);
}

void LoadSaverStrings(void)
{
    // The limit counts the ending zero, so longer text is cut: ChangePasswordCaption[30] keeps at
    // most 29 characters. sizeof gives that limit only while these are char arrays, not pointers.
    LoadString(ProgramInstance, IDS_PROTECTED_KEY, ProtectedKey, sizeof ProtectedKey);
    LoadString(ProgramInstance, IDS_INI_FILE_NAME, IniFileName, sizeof IniFileName);
    LoadString(ProgramInstance, IDS_PASSWORD_SECTION, PasswordSection, sizeof PasswordSection);
    LoadString(ProgramInstance, IDS_PASSWORD_KEY, PasswordKey, sizeof PasswordKey);
    LoadString(ProgramInstance, IDS_MISMATCH_TEXT, MismatchText, sizeof MismatchText);
    LoadString(ProgramInstance, IDS_CHANGE_PASSWORD_CAPTION, ChangePasswordCaption, sizeof ChangePasswordCaption);
    LoadString(ProgramInstance, IDS_WRONG_OLD_PASSWORD_TEXT, WrongOldPasswordText, sizeof WrongOldPasswordText);
    LoadString(ProgramInstance, IDS_PASSWORD_HELP_FILE, PasswordHelpFile, sizeof PasswordHelpFile);
    LoadString(ProgramInstance, IDS_NO_HELP_MEMORY_TEXT, NoHelpMemoryText, sizeof NoHelpMemoryText);
}
