// Windows-1252 case mapping, shared by the string functions and the profile reader,
// so that "section names match case-insensitively" means the same thing everywhere.
#pragma once

#include <string_view>

namespace platform {

unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);

// <0, 0 or >0 as a sorts before, equal to or after b, ignoring case.
int AnsiCompareNoCase(std::string_view a, std::string_view b);
inline bool AnsiEqualNoCase(std::string_view a, std::string_view b) { return AnsiCompareNoCase(a, b) == 0; }

}  // namespace platform
