/*
 * Maps X key symbols to virtual keys and to Windows-1252 bytes, and Windows-1252 text to UTF-8,
 * from constant tables and with no state. A key is named by its symbol first and by its place on
 * the keyboard only when the symbol says nothing. The byte lookup and the UTF-8 conversion read
 * the same table for 0x80 to 0x9F in opposite directions, so a change there affects both.
 */
#include "platform/present/x11/x11_keys.h"

#include <windows.h>

#include <X11/keysym.h>

#include <array>
#include <string>
#include <utility>

namespace platform::x11 {

namespace {

// Holds only what has no regular numbering; letters, digits, function keys and keypad digits are
// computed in VirtualKeyFor. Left and right modifiers share one virtual key, as do the keypad's
// arrows and the separate ones.
constexpr std::pair<unsigned long, uint16_t> kNamedKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},             {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},     {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},        {XK_KP_Space, VK_SPACE},      {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},      {XK_Control_L, VK_CONTROL},   {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},         {XK_Alt_R, VK_MENU},          {XK_Meta_L, VK_MENU},
    {XK_Pause, VK_PAUSE},        {XK_Caps_Lock, VK_CAPITAL},   {XK_Prior, VK_PRIOR},
    {XK_KP_Prior, VK_PRIOR},     {XK_Next, VK_NEXT},           {XK_KP_Next, VK_NEXT},
    {XK_End, VK_END},            {XK_KP_End, VK_END},          {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},       {XK_Left, VK_LEFT},           {XK_KP_Left, VK_LEFT},
    {XK_Up, VK_UP},              {XK_KP_Up, VK_UP},            {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},     {XK_Down, VK_DOWN},           {XK_KP_Down, VK_DOWN},
    {XK_KP_Begin, VK_CLEAR},     {XK_Print, VK_SNAPSHOT},      {XK_Insert, VK_INSERT},
    {XK_KP_Insert, VK_INSERT},   {XK_Delete, VK_DELETE},       {XK_KP_Delete, VK_DELETE},
    {XK_Help, VK_HELP},          {XK_Num_Lock, VK_NUMLOCK},    {XK_Scroll_Lock, VK_SCROLL},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},        {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},     {XK_comma, VK_OEM_COMMA},     {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},  {XK_slash, VK_OEM_2},         {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},  {XK_backslash, VK_OEM_5},     {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
};

// Keys by their place on a PC keyboard (the server's evdev key codes), for layouts whose
// keycaps there carry no US symbol: punctuation keys with letters such as ö or ñ, and the
// letters and digits of non-Latin layouts, which take the US keys' virtual keys.
constexpr std::pair<unsigned, uint16_t> kPlaces[] = {
    {20, VK_OEM_MINUS}, {21, VK_OEM_PLUS},   {34, VK_OEM_4},      {35, VK_OEM_6}, {47, VK_OEM_1}, {48, VK_OEM_7},
    {49, VK_OEM_3},     {51, VK_OEM_5},      {59, VK_OEM_COMMA},  {60, VK_OEM_PERIOD}, {61, VK_OEM_2},
};
constexpr char kDigitRow[] = "1234567890";   // key codes 10..19
// Eleven columns fit ten letters and the terminator, which the shorter rows need for their length
// to be measured.
constexpr char kLetterRows[3][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
// The key codes of Q, A and Z; the rest of each row counts up from there.
constexpr unsigned kLetterRowStarts[3] = {24, 38, 52};

// Unicode code points of Windows-1252's 0x80..0x9F; 0 where the code page has a hole.
constexpr std::array<uint16_t, 32> kHighControls = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The keysyms of the characters of 0x80..0x9F that are not Unicode-numbered keysyms.
constexpr std::pair<unsigned long, uint32_t> kLegacyKeysyms[] = {
    {XK_EuroSign, 0x20AC}, {XK_Scaron, 0x0160}, {XK_scaron, 0x0161}, {XK_Zcaron, 0x017D}, {XK_zcaron, 0x017E},
    {XK_OE, 0x0152},       {XK_oe, 0x0153},     {XK_Ydiaeresis, 0x0178},
};

// U+2019 stands at index 18 of the table and gives 0x92. The code points 0x80 to 0x9F themselves
// are control characters in Unicode and give -1 here.
int Windows1252Byte(uint32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == codePoint) return static_cast<int>(0x80 + i);
    return -1;
}

// The range takes in keypad digits, operators and arrows, and ends just before XK_F1.
bool IsKeypad(unsigned long keysym)
{
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

}  // namespace

// The order of the tests decides. On a French keyboard key code 24 carries "a" and gives 'A',
// though its place is that of Q, while key code 10 carries "&", which no table names, and gives
// '1' by its place. The keypad's 7 gives VK_NUMPAD7 or VK_HOME as Num Lock stands.
uint16_t VirtualKeyFor(unsigned long unshifted, unsigned long typed, unsigned keycode)
{
    // The keypad's keys are digits or arrows as Num Lock makes them.
    const unsigned long key = IsKeypad(unshifted) ? typed : unshifted;
    // Virtual keys of letters and digits are the ASCII codes of the capital letter or digit, so
    // only small letters need shifting.
    if (key >= XK_a && key <= XK_z) return static_cast<uint16_t>('A' + (key - XK_a));
    if (key >= XK_A && key <= XK_Z) return static_cast<uint16_t>(key);
    if (key >= XK_0 && key <= XK_9) return static_cast<uint16_t>(key);
    if (key >= XK_F1 && key <= XK_F24) return static_cast<uint16_t>(VK_F1 + (key - XK_F1));
    if (key >= XK_KP_0 && key <= XK_KP_9) return static_cast<uint16_t>(VK_NUMPAD0 + (key - XK_KP_0));
    for (auto [keysym, vk] : kNamedKeys)
        if (keysym == key) return vk;
    for (auto [place, vk] : kPlaces)
        if (place == keycode) return vk;
    if (keycode >= 10 && keycode < 20) return static_cast<uint16_t>(kDigitRow[keycode - 10]);
    for (int row = 0; row < 3; ++row) {
        const unsigned start = kLetterRowStarts[row];
        // Key code 40 lies in the row that starts at 38, so index 2 gives 'D'.
        if (keycode >= start && keycode < start + std::char_traits<char>::length(kLetterRows[row]))
            return static_cast<uint16_t>(kLetterRows[row][keycode - start]);
    }
    // TranslateKey drops a key that ends here, together with any text it would type.
    return 0;
}

int Windows1252ForKeysym(unsigned long keysym)
{
    // Latin-1 keysyms are their own code points; others carry theirs above 0x01000000.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<int>(keysym);
    // The euro sign as 0x010020AC becomes U+20AC and then byte 0x80, the same answer that
    // XK_EuroSign gets from the table below. Characters outside the code page, such as Cyrillic
    // letters, give -1.
    if (keysym >= 0x01000020 && keysym <= 0x0110FFFF) return Windows1252Byte(static_cast<uint32_t>(keysym - 0x01000000));
    for (auto [legacy, codePoint] : kLegacyKeysyms)
        if (legacy == keysym) return Windows1252Byte(codePoint);
    return -1;
}

// Byte 0xE9 becomes C3 A9, and 0x80 becomes U+20AC and then E2 82 AC. Three bytes are enough,
// since the highest code point in the table is U+2122.
std::string Utf8FromWindows1252(const std::string& text)
{
    std::string out;
    // Read as unsigned, since a signed char would make bytes from 0x80 up negative and miss the
    // table.
    for (unsigned char c : text) {
        uint32_t cp = c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c;
        // Drops the code page's holes, and zero bytes in the text with them.
        if (cp == 0) continue;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace platform::x11
