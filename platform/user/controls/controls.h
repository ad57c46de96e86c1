// The system's control classes: STATIC, BUTTON, EDIT, SCROLLBAR, LISTBOX and COMBOBOX.
#pragma once

namespace platform {

// Registers every control class globally (instance 0), so that CreateWindowEx finds them
// for any module. The window system calls it before it first looks up a global class; a
// second call does nothing.
void RegisterControlClasses();

}  // namespace platform
