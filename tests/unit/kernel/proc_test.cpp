/*
 * Checks the platform's procedure instances, its export lookup and its module file name against
 * known answers. The instance tests share a fixture that resets the platform first, because they
 * compare absolute live counts; the other two are plain tests that set up what they need
 * themselves. First and Second return different values and serve as the procedures to make,
 * register and find.
 */
#include <climits>
#include <cstdlib>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/include/platform_testing.h"
#include "platform/kernel/proc.h"

namespace {

LRESULT First() { return 1; }
LRESULT Second() { return 2; }

using platform_testing::LiveProcInstances;

class ProcInstances : public ::testing::Test {
protected:
    void SetUp() override { platform_testing::ResetPlatform(); }
};

TEST_F(ProcInstances, AreTheProcedureItselfAndCountedUntilFreed)
{
    const FARPROC a = MakeProcInstance(First, 1);
    const FARPROC b = MakeProcInstance(First, 1);
    ASSERT_EQ(a, &First);
    EXPECT_EQ(a(), 1);
    EXPECT_EQ(LiveProcInstances(), 2u);
    // Both makes gave the same address yet counted separately, so two frees bring the count from 2
    // to 0. The three calls after them must leave it there.
    FreeProcInstance(a);
    FreeProcInstance(b);
    FreeProcInstance(b);                 // once too often
    FreeProcInstance(Second);            // never made
    FreeProcInstance(nullptr);
    EXPECT_EQ(LiveProcInstances(), 0u);
}

TEST_F(ProcInstances, AnInjectedFailureGivesNullAndCountsNothing)
{
    platform_testing::FailNextProcInstances(1);
    EXPECT_EQ(MakeProcInstance(First, 1), nullptr);
    EXPECT_EQ(LiveProcInstances(), 0u);
    // The injected failure was used up by the first call, so this one succeeds; the null procedure
    // after it adds nothing to the count of 1.
    EXPECT_EQ(MakeProcInstance(First, 1), &First);
    EXPECT_EQ(MakeProcInstance(nullptr, 1), nullptr);
    EXPECT_EQ(LiveProcInstances(), 1u);
}

TEST(GetProcAddress, FindsRegisteredEntriesByNameOrOrdinalOnly)
{
    const HINSTANCE pen = 0x4242;
    platform::RegisterModuleExport(pen, "RegisterPenApp", First);
    platform::RegisterModuleExport(pen, MAKEINTRESOURCE(2), Second);
    EXPECT_EQ(GetProcAddress(pen, "RegisterPenApp"), &First);
    // Names match in any letter case, but only as a whole.
    EXPECT_EQ(GetProcAddress(pen, "REGISTERPENAPP"), &First);
    EXPECT_EQ(GetProcAddress(pen, MAKEINTRESOURCE(2)), &Second);
    EXPECT_EQ(GetProcAddress(pen, MAKEINTRESOURCE(3)), nullptr);
    EXPECT_EQ(GetProcAddress(pen, "RegisterPenAppX"), nullptr);
    EXPECT_EQ(GetProcAddress(pen, nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(0x4243, "RegisterPenApp"), nullptr);
    EXPECT_EQ(GetProcAddress(0, "RegisterPenApp"), nullptr);
}

TEST(GetModuleFileName, GivesTheExecutablesFullRealPathCutToSize)
{
    // With a null buffer realpath allocates the result, which the caller must free.
    char* real = realpath("/proc/self/exe", nullptr);
    ASSERT_NE(real, nullptr);
    const std::string expected = real;
    std::free(real);

    char buffer[PATH_MAX];
    EXPECT_EQ(GetModuleFileName(1, buffer, sizeof buffer), static_cast<int>(expected.size()));
    EXPECT_EQ(buffer, expected);
    // The size includes the terminator: 5 leaves room for 4 characters, and the result is the
    // length after the cut.
    EXPECT_EQ(GetModuleFileName(1, buffer, 5), 4);
    EXPECT_EQ(std::string(buffer), expected.substr(0, 4));
    EXPECT_EQ(GetModuleFileName(1, buffer, 0), 0);
    EXPECT_EQ(platform::ExecutableDirectory(), expected.substr(0, expected.rfind('/')));
}

}  // namespace
