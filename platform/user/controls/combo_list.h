// The list box inside a combo box. It notifies the combo box instead of its parent and
// hands the focus to it; a dropped-down list holds the pointer, follows it, and reports a
// click outside itself as LBN_SELCANCEL.
#pragma once

#include <windows.h>

namespace platform::controls {

// Makes the list of a combo box, which knows its combo box from the start: an owner-draw
// list is measured and drawn for the combo box, by the combo box's parent.
HWND CreateComboList(HWND combo, HWND parent, DWORD style, WORD id);
// Dropped: the list captures the pointer; its selection follows the pointer, a release
// over an item sends LBN_SELCHANGE and a press outside it LBN_SELCANCEL.
void SetListDropped(HWND list, bool dropped);

// An item is at most this tall, as on the platform.
inline constexpr int kLargestItemHeight = 255;

// Height of one item in the list's font.
int ListItemHeight(HWND list);

// Whether the items have text: an owner-draw list without LBS_HASSTRINGS holds only data.
bool ListHasStrings(HWND list);

}  // namespace platform::controls
