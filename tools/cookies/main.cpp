/*
 * Passes the arguments to RunCookieTool and turns an otherwise clean status into ExitFailure when
 * standard output failed.
 */
#include <iostream>

#include "tools/cookies/commands.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const int status = cookies::RunCookieTool(std::vector<std::string>(argv + 1, argv + argc), {std::cout, std::cerr});
    std::cout.flush();
    return std::cout.fail() && status == cookies::ExitClean ? cookies::ExitFailure : status;
}
