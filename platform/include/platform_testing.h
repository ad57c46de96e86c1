// Counters and switches of the layer that tests read; the program never uses them.
#pragma once

#include <cstddef>

namespace platform_testing {

// Puts the whole layer back as a fresh process has it: every window, dialog, timer, hook,
// GDI object, memory block, open file, registered class and module is gone, without a
// message to anyone, and no presentation is installed. What is set once as the process
// loads (fontconfig, the window system's DC hook) and caches that only save work (font
// matches, loaded font faces) stay.
void ResetPlatform();

size_t LiveGdiObjects();     // fonts, bitmaps, brushes, pens and DCs not yet deleted (stock objects excluded)
size_t LiveWindows();        // windows not yet destroyed
size_t LiveProcInstances();  // callable instances not yet freed
size_t LiveMemoryBlocks();   // local and global blocks not yet freed

// Makes the next n allocations of each kind fail, to test the program's failure paths.
void FailNextLocalAllocs(int n);
void FailNextGlobalAllocs(int n);
void FailNextProcInstances(int n);
void FailNextBitmaps(int n);
void FailNextFonts(int n);

}  // namespace platform_testing
