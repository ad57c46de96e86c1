/*
 * Sets up the system's control classes. RegisterControlClasses runs the six class registrations
 * once, and RegisterControlClass fills in the class record and gives it to RegisterClass.
 */
#include "platform/user/controls/controls.h"

#include "platform/user/controls/control_common.h"

namespace platform {

void RegisterControlClasses()
{
    static ModuleState<bool> registered(StateLayer::Controls);
    // The flag is set before the classes register, so a call made meanwhile would return at once.
    if (*registered) return;
    *registered = true;
    controls::RegisterStaticClass();
    controls::RegisterButtonClass();
    controls::RegisterEditClass();
    controls::RegisterScrollBarClass();
    controls::RegisterListBoxClass();
    controls::RegisterComboBoxClass();
}

namespace controls {

ATOM RegisterControlClass(LPCSTR name, WNDPROC procedure, UINT classStyle, LPCSTR cursor)
{
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = procedure;
    wc.hInstance = 0;   // global: found for every module
    wc.hCursor = LoadCursor(0, cursor);
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

}  // namespace controls
}  // namespace platform
