// The compiled form of a module's resource script: what the resource compiler emits
// and what LoadString, DialogBox and LoadIcon read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace resources {

struct StringResource {
    uint16_t id;
    const char* text;
};

struct DialogItemResource {
    int16_t id;
    const char* windowClass;   // "BUTTON", "EDIT", "STATIC", "SCROLLBAR", "LISTBOX", "COMBOBOX"
    const char* text;          // may hold '&' mnemonics
    uint32_t style;            // includes WS_CHILD | WS_VISIBLE as the script gives them
    uint32_t exStyle;
    int16_t x, y, cx, cy;      // dialog units
};

struct DialogResource {
    uint16_t id;
    const char* caption;
    uint32_t style;
    int16_t x, y, cx, cy;      // dialog units
    const char* fontFace;      // nullptr without DS_SETFONT
    int16_t fontPointSize;
    const DialogItemResource* items;
    size_t itemCount;
};

struct IconResource {
    uint16_t id;
    int16_t width, height;
    const uint32_t* pixels;    // 0xAARRGGBB, row 0 at the top; alpha 0 where the mask is transparent
};

struct ModuleResources {
    const char* moduleName;
    const StringResource* strings;
    size_t stringCount;
    const DialogResource* dialogs;
    size_t dialogCount;
    const IconResource* icons;
    size_t iconCount;
};

}  // namespace resources
