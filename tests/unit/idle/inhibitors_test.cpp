// Who holds which inhibitor: what a film player, a browser and a program that dies leave behind.
#include "tools/idle/inhibitors.h"

#include <gtest/gtest.h>

using idle::Inhibitors;

TEST(Inhibitors, HeldUntilEveryHolderHasReleasedOrLeft)
{
    Inhibitors inhibitors;
    EXPECT_FALSE(inhibitors.Held());
    const uint32_t film = inhibitors.Add(":1.7");
    const uint32_t call = inhibitors.Add(":1.9");
    const uint32_t second = inhibitors.Add(":1.7");
    EXPECT_TRUE(inhibitors.Held());

    EXPECT_TRUE(inhibitors.Release(":1.9", call));
    EXPECT_TRUE(inhibitors.Held());
    EXPECT_EQ(inhibitors.DropHolder(":1.7"), 2u);   // the player died holding two
    EXPECT_FALSE(inhibitors.Held());
    EXPECT_FALSE(inhibitors.Release(":1.7", film));
    EXPECT_FALSE(inhibitors.Release(":1.7", second));
}

TEST(Inhibitors, OnlyTheHolderReleasesItsCookie)
{
    Inhibitors inhibitors;
    const uint32_t cookie = inhibitors.Add(":1.7");
    EXPECT_FALSE(inhibitors.Release(":1.8", cookie));
    EXPECT_FALSE(inhibitors.Release(":1.7", cookie + 1));
    EXPECT_EQ(inhibitors.DropHolder(":1.8"), 0u);
    EXPECT_TRUE(inhibitors.Held());
    EXPECT_TRUE(inhibitors.Release(":1.7", cookie));
    EXPECT_FALSE(inhibitors.Release(":1.7", cookie));   // twice is once too often
    EXPECT_FALSE(inhibitors.Held());
}
