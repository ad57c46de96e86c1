/*
 * Keeps the latest failure code of the common dialogs in one variable, which CommDlgExtendedError
 * reads without clearing.
 */
#include <commdlg.h>

#include "platform/commdlg/common_dialogs.h"

namespace platform::commdlg {
namespace {

DWORD LastFailure = 0;

}  // namespace

void ClearExtendedError() { LastFailure = 0; }
void SetExtendedError(DWORD code) { LastFailure = code; }

}  // namespace platform::commdlg

DWORD CommDlgExtendedError(void) { return platform::commdlg::LastFailure; }
