#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "password/password_scramble.h"

namespace {

std::string Scrambled(std::string text)
{
    char buffer[64] = {0};
    std::memcpy(buffer, text.data(), text.size());
    ScramblePassword(buffer);
    return buffer;
}

bool InAcceptedSet(int value)
{
    struct Range { int first, last; bool accepted; };
    const Range ranges[] = {{0x00, 0x20, false}, {0x21, 0x7E, true}, {0x7F, 0x90, false},
                            {0x91, 0x92, true},  {0x93, 0x9F, false}, {0xA0, 0xFF, true}};
    if (value == '=' || value == '[' || value == ']') return false;
    for (const Range& range : ranges)
        if (value >= range.first && value <= range.last) return range.accepted;
    return false;
}

}  // namespace

TEST(PasswordScramble, StepIsTakenOnlyForResultsAnIniFileCanCarry)
{
    int accepted = 0;
    for (int result = 0; result < 256; result++) {
        BYTE work = 0x5A;
        // The high byte of the value must not take part.
        int taken = XorIfAllowed(&work, (WORD)(0xA500 | (result ^ 0x5A)));
        EXPECT_EQ(taken == 1, InAcceptedSet(result)) << "result " << result;
        EXPECT_EQ(work, taken ? result : 0x5A) << "result " << result;
        accepted += taken;
    }
    EXPECT_EQ(accepted, 189);
}

TEST(PasswordScramble, RewritesThroughBothPassesWithRefusedStepsSkipped)
{
    // "AB", n = 2, mixing byte 'r' (0x72):
    //   forward  0: 0x41 ^2 -> 0x43, ^0x72 -> 0x31
    //   forward  1: 0x42 ^2 -> 0x40, ^1 -> 0x41, ^0x31 -> 0x70
    //   backward 1: 0x70 ^2 -> 0x72, ^0x72 -> 0x00 refused, stays 0x72
    //   backward 0: 0x31 ^2 -> 0x33, ^0 -> 0x33, ^0x72 -> 0x41
    EXPECT_EQ(Scrambled("AB"), "Ar");
    // One character gets the forward pass only: 0x30 ^1 -> 0x31, ^0x72 -> 0x43.
    EXPECT_EQ(Scrambled("0"), "C");
    EXPECT_EQ(Scrambled(""), "");
    EXPECT_EQ(Scrambled("KEY"), "9*T");
    EXPECT_EQ(Scrambled("PASSWORD12345678WXYZ"), "\"2EtrF<\"HX>vf:\\L2&Hk");
}

TEST(PasswordScramble, IgnoresTheCaseOfWhatWasTyped)
{
    EXPECT_EQ(Scrambled("secret"), Scrambled("SECRET"));
    EXPECT_EQ(Scrambled("MiXeD9"), Scrambled("mIxEd9"));
    // Accented letters follow the character set's own upper case: e-acute is E-acute.
    EXPECT_EQ(Scrambled("\xE9t\xE9"), Scrambled("\xC9T\xC9"));
    EXPECT_EQ(Scrambled("\xC9T\xC9"), "\xBB\xBBW");
}

TEST(PasswordScramble, KeepsTheLengthAndWritesOnlyAcceptedOrUntouchedBytes)
{
    std::mt19937 random(7);
    for (int round = 0; round < 2000; round++) {
        size_t length = random() % (PASSWORD_LIMIT + 1);
        std::string typed;
        for (size_t i = 0; i < length; i++) typed += (char)(1 + random() % 255);
        std::string upper = typed;
        AnsiUpper(upper.data());
        std::string stored = Scrambled(typed);
        ASSERT_EQ(stored.size(), typed.size()) << "no character may become NUL";
        for (size_t i = 0; i < length; i++) {
            BYTE out = (BYTE)stored[i];
            EXPECT_TRUE(InAcceptedSet(out) || out == (BYTE)upper[i]) << "position " << i;
        }
        EXPECT_EQ(Scrambled(typed), stored);
    }
}
