// A test that runs the program starts where a fresh process starts: every module of the
// program and the whole platform layer back at their start values.
#pragma once

#include <platform_testing.h>

#include "host/state_reset.h"

namespace program_test {

inline void StartFreshProgram()
{
    ResetStartUpState();
    ResetResourceTexts();
    ResetSaverDefaultState();
    ResetCookieMotion();
    ResetCookieLines();
    ResetCookieRandom();
    ResetCookieBitmap();
    ResetSaverWindowState();
    ResetSaverSettings();
    ResetSetupDialogState();
    ResetChangePasswordState();
    ResetPasswordPromptState();
    platform_testing::ResetPlatform();
}

}  // namespace program_test
