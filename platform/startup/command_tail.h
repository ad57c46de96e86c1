// The command tail that the platform hands the program: what follows the program's name on
// its command line.
#pragma once

#include <string>

namespace platform {

// The arguments after the program's name, joined by single blanks, without the blank that
// separated them from the name: "quoravel /s" gives "/s".
std::string CommandTail(int argc, const char* const* argv);

}  // namespace platform
