// For tests only: each procedure puts one module's state back to what it holds when the
// program starts, so that one test process can run the program again and again. The
// program itself never calls them. Handles are only forgotten here; the platform's own
// reset takes back what they named.
#pragma once

void ResetStartUpState(void);          // host/winmain.cpp
void ResetResourceTexts(void);         // host/resource_texts.cpp
void ResetSaverDefaultState(void);     // host/saver_default.cpp
void ResetCookieMotion(void);          // display/cookie_motion.cpp
void ResetCookieLines(void);           // display/cookie_pick.cpp
void ResetCookieRandom(void);          // display/cookie_random.cpp
void ResetCookieBitmap(void);          // display/cookie_render.cpp
void ResetSaverWindowState(void);      // display/saver_window.cpp
void ResetSaverSettings(void);         // setup/saver_settings.cpp
void ResetSetupDialogState(void);      // setup/setup_dialog.cpp
void ResetChangePasswordState(void);   // password/change_password.cpp
void ResetPasswordPromptState(void);   // password/password_prompt.cpp
