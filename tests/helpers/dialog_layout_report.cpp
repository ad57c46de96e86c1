// The program's dialogs as our dialog manager lays them out on the headless screen.
#include "tests/support/dialog_layout_report.h"

#include "platform/kernel/module.h"
#include "platform/present/headless/headless.h"

int main()
{
    headless::Install(1024, 768);
    ReportDialogLayouts(platform::RegisterModule(&QuoravelResources));
    return 0;
}
