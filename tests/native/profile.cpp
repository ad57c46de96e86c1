// Reads and writes control.ini through the real platform's profile functions, wherever the
// platform keeps it, for the tests under Wine.
// Usage: profile get SECTION KEY | profile set SECTION KEY VALUE
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    static const char file[] = "control.ini";
    if (argc == 4 && std::strcmp(argv[1], "get") == 0) {
        char value[512];
        GetPrivateProfileStringA(argv[2], argv[3], "", value, sizeof value, file);
        std::fputs(value, stdout);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "set") == 0)
        return WritePrivateProfileStringA(argv[2], argv[3], argv[4], file) ? 0 : 1;
    std::fprintf(stderr, "usage: profile get SECTION KEY | profile set SECTION KEY VALUE\n");
    return 2;
}
