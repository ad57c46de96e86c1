// The program's dialogs as the real platform's dialog manager lays them out.
#include "tests/support/dialog_layout_report.h"

int main()
{
    ReportDialogLayouts(GetModuleHandle(nullptr));
    return 0;
}
