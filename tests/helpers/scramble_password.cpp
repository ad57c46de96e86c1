// Prints the stored form of a password, so end-to-end tests can write control.ini.
#include <cstdio>
#include <cstring>

#include "password/password_scramble.h"

int main(int argc, char** argv)
{
    if (argc != 2 || std::strlen(argv[1]) > PASSWORD_LIMIT) {
        std::fprintf(stderr, "usage: scramble_password PASSWORD (at most %d characters)\n", PASSWORD_LIMIT);
        return 2;
    }
    char text[PASSWORD_SIZE];
    std::strcpy(text, argv[1]);
    ScramblePassword(text);
    std::fwrite(text, 1, std::strlen(text), stdout);
    return 0;
}
