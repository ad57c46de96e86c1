/*
 * Translates between SDL's input and the platform's: key codes to virtual keys, and text between
 * UTF-8 and Windows-1252 in both directions. The two text functions share one table for the bytes
 * 0x80 to 0x9F, the range where the code page departs from Unicode; elsewhere byte and code point
 * are equal. What has no counterpart is dropped from text, and an unknown key gives 0. Nothing
 * here keeps state, so calls may come in any order.
 */
#include "platform/present/sdl/sdl_keys.h"

#include <windows.h>

#include <array>
#include <utility>

namespace platform::sdl {

namespace {

// Searched from the start after VirtualKeyFor's ranges have failed. Left and right modifiers share
// one virtual key, as do the two Enter keys.
constexpr std::pair<SDL_Keycode, uint16_t> kNamedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},           {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},    {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},       {SDLK_RSHIFT, VK_SHIFT},      {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},      {SDLK_LALT, VK_MENU},         {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},        {SDLK_CAPSLOCK, VK_CAPITAL},  {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},      {SDLK_END, VK_END},           {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},          {SDLK_UP, VK_UP},             {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},          {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},      {SDLK_HELP, VK_HELP},         {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},  {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},  {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},   {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

// Unicode code points of Windows-1252's 0x80..0x9F; 0 where the code page has a hole.
constexpr std::array<uint16_t, 32> kHighControls = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Gives -1 for a character outside the code page. The euro sign, 0x20AC, is at index 0 and gives
// 0x80; the code points 0x80 to 0x9F themselves are not in the table and give -1.
int Windows1252Byte(uint32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == codePoint) return static_cast<int>(0x80 + i);
    return -1;
}

}  // namespace

std::string Utf8FromWindows1252(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        uint32_t cp = c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c;
        // Skips the code page's holes, and a zero byte as well.
        if (cp == 0) continue;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Three bytes are enough, since the table's values all lie below 0x10000. Byte 0x80
            // becomes 0x20AC and is written as E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

uint16_t VirtualKeyFor(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint16_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint16_t>(VK_F1 + (key - SDLK_F1));
    // SDL numbers the keypad 1 to 9 and then 0, so 0 cannot be part of this range and has its own
    // line.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<uint16_t>(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
    if (key == SDLK_KP_0) return VK_NUMPAD0;
    for (auto [sdlKey, vk] : kNamedKeys)
        if (sdlKey == key) return vk;
    return 0;
}

// Expects a zero-terminated string, not null. Malformed bytes are skipped and decoding goes on
// after them.
std::string Windows1252FromUtf8(const char* utf8)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t cp = 0;
        int extra = 0;
        if (*p < 0x80) cp = *p;
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; extra = 3; }
        else { ++p; continue; }
        ++p;
        bool valid = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The offending byte is not consumed, so it is decoded afresh: C3 41 loses the C3 and
            // keeps 'A'. The terminator fails this test too, which stops a cut-off sequence from
            // running past the end.
            if ((*p & 0xC0) != 0x80) { valid = false; break; }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (!valid) continue;
        int byte = Windows1252Byte(cp);
        if (byte >= 0) out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace platform::sdl
