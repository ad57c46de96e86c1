/*
 * Holds the last common-dialog error code in module state: the dialogs clear it on entry and set
 * it on failure, and reading it leaves it unchanged.
 */
#include <commdlg.h>

#include "platform/commdlg/common_dialogs.h"
#include "platform/include/module_state.h"

namespace platform::commdlg {
namespace {

ModuleState<DWORD> FailureState(StateLayer::CommonDialogs);
DWORD& LastFailure = *FailureState;

}  // namespace

void ClearExtendedError() { LastFailure = 0; }
void SetExtendedError(DWORD code) { LastFailure = code; }

}  // namespace platform::commdlg

DWORD CommDlgExtendedError(void) { return platform::commdlg::LastFailure; }
