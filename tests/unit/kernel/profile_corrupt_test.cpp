/*
 * Writes damaged control.ini files and checks that the profile functions still find their
 * settings, and that adding a key leaves the other bytes as they were. Each entry of the damage
 * table holds Key=Good under [Saver] and k=v under [Keep], so one loop can make the same checks
 * for them all.
 */
#include <string>

#include <windows.h>

#include "kernel_fixture.h"

namespace {

using namespace std::string_literals;

// A damaged control.ini must still give the saver its settings, and a write must keep
// every byte of the user's other lines.
class DamagedProfile : public KernelTest {
protected:
    // Called for its side effect: the directory must exist before a test can write control.ini
    // into it.
    DamagedProfile() { GetWindowsDirectory(nullptr, 0); }
    std::string Get(const char* section, const char* key)
    {
        char buffer[256];
        GetPrivateProfileString(section, key, "<missing>", buffer, sizeof buffer, "control.ini");
        return buffer;
    }
};

struct Damage {
    const char* what;
    std::string bytes;
};

std::string Garbage()
{
    std::string bytes;
    // The multiplier is odd, so each run of 256 steps yields every byte value once, NUL, CR, LF
    // and brackets included. The bytes start 13, 252, 235 and are the same in each run.
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
    return bytes;
}

// Text with NUL bytes needs the s suffix, because a plain literal would end at the first one.
// Where keys come before any section, Key=Bad stands first, so a search that ignored sections
// would return it.
const Damage Damages[] = {
    {"binary garbage around the sections", Garbage() + "\r\n[Saver]\r\nKey=Good\r\n[Keep]\r\nk=v\r\n" + Garbage()},
    {"NUL bytes", "[Saver]\r\nKey=Good\0 hidden\r\n\0\0\0\r\n[Keep]\r\nk=v\0=w\r\n"s},
    {"a line of 1 MiB", "[Saver]\r\n" + std::string(1 << 20, 'z') + "\r\nKey=Good\r\n[Keep]\r\nk=v\r\n"},
    {"CR line ends", "[Saver]\rKey=Good\r[Keep]\rk=v\r"},
    {"LF line ends", "[Saver]\nKey=Good\n[Keep]\nk=v\n"},
    {"mixed line ends", "[Saver]\r\nKey=Good\n\r[Keep]\rk=v\r\n"},
    {"a UTF-8 byte-order mark", "\xEF\xBB\xBF[Saver]\r\nKey=Good\r\n[Keep]\r\nk=v\r\n"},
    {"keys before any section", "Key=Bad\r\nk=w\r\n[Saver]\r\nKey=Good\r\n[Keep]\r\nk=v\r\n"},
    {"an unclosed section header", "[Saver]\r\nKey=Good\r\n[Broken\r\nKey=Bad\r\n[Keep]\r\nk=v\r\n"},
};

// If the part is absent the text comes back unchanged, so a new line written in another form fails
// the comparison.
std::string WithoutFirst(std::string text, const std::string& part)
{
    const size_t at = text.find(part);
    if (at != std::string::npos) text.erase(at, part.size());
    return text;
}

TEST_F(DamagedProfile, IsReadAndWrittenWithoutLosingOtherLines)
{
    for (const Damage& damage : Damages) {
        SCOPED_TRACE(damage.what);
        WriteFileBytes(InWindowsDir("control.ini"), damage.bytes);
        EXPECT_EQ(Get("Saver", "Key"), "Good");
        EXPECT_EQ(Get("Keep", "k"), "v");

        EXPECT_TRUE(WritePrivateProfileString("Saver", "Added", "1", "control.ini"));
        EXPECT_EQ(Get("Saver", "Added"), "1");
        EXPECT_EQ(Get("Saver", "Key"), "Good");
        EXPECT_EQ(Get("Keep", "k"), "v");
        // The added line ends in CR LF even in files that use bare CR or LF, and the old line ends
        // stay as they are.
        EXPECT_EQ(WithoutFirst(ReadFileBytes(InWindowsDir("control.ini")), "Added=1\r\n"), damage.bytes);
    }
}

TEST_F(DamagedProfile, ALastLineWithoutLineEndGetsOneWhenAKeyFollowsIt)
{
    WriteFileBytes(InWindowsDir("control.ini"), "; c\r\n[Saver]\r\nKey=Good");
    EXPECT_EQ(Get("Saver", "Key"), "Good");
    EXPECT_TRUE(WritePrivateProfileString("Saver", "Added", "1", "control.ini"));
    // Without the inserted line end the two keys would run together as Key=GoodAdded=1.
    EXPECT_EQ(ReadFileBytes(InWindowsDir("control.ini")), "; c\r\n[Saver]\r\nKey=Good\r\nAdded=1\r\n");
}

TEST_F(DamagedProfile, ANulByteEndsWhatALineSays)
{
    WriteFileBytes(InWindowsDir("control.ini"), "[A]\r\nk=before\0after\r\nhid\0den=1\r\n"s);
    EXPECT_EQ(Get("A", "k"), "before");
    // This line says only "hid"; its equals sign comes after the NUL, so it defines no key.
    EXPECT_EQ(Get("A", "hid"), "<missing>");
}

}  // namespace
