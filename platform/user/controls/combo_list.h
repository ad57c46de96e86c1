// The list box inside a combo box. It notifies the combo box instead of its parent and
// hands the focus to it; a dropped-down list holds the pointer, follows it, and reports a
// click outside itself as LBN_SELCANCEL.
#pragma once

#include <windows.h>

namespace platform::controls {

void AttachListToCombo(HWND list, HWND combo);
// Dropped: the list captures the pointer; its selection follows the pointer, a release
// over an item sends LBN_SELCHANGE and a press outside it LBN_SELCANCEL.
void SetListDropped(HWND list, bool dropped);

// Height of one item in the list's font.
int ListItemHeight(HWND list);

}  // namespace platform::controls
