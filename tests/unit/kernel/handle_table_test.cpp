#include "platform/kernel/handle_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using platform::HandleKind;
using platform::HandleTable;

constexpr HANDLE kFirst = platform::kFirstObjectHandle;
constexpr size_t kValues = 0x10000 - kFirst;

// Counts its own destruction, so a test sees which objects the table let go of.
struct Tracked {
    HANDLE handle = 0;
    int* destroyed = nullptr;
    ~Tracked()
    {
        if (destroyed) ++*destroyed;
    }
};

HANDLE AddTracked(HandleTable& table, HandleKind kind, int* destroyed = nullptr)
{
    auto object = std::make_unique<Tracked>();
    Tracked* raw = object.get();
    raw->destroyed = destroyed;
    const HANDLE handle = table.Add(kind, std::move(object));
    if (handle) raw->handle = handle;
    return handle;
}

// Random frees and allocations, some two hundred handles live at a time, more than three
// times round the whole range. Every freed value must come back exactly when all the
// values free at its freeing have been handed out, and a handle kept after its free must
// reach nothing until then.
TEST(HandleTable, AFreedValueReturnsOnlyAfterEveryValueFreeAtItsFreeingWasHandedOut)
{
    HandleTable table(kFirst);
    std::mt19937 random(20261220);
    std::vector<HANDLE> live;
    std::vector<uint64_t> freedAt(0x10000, 0);   // allocation count when freed; 0 = never freed
    std::vector<uint64_t> dueAt(0x10000, 0);     // the allocation that must hand it out again
    uint64_t allocations = 0, returned = 0;
    HANDLE kept = 0;

    while (returned < 3 * kValues) {
        const bool add = live.size() < 100 || (live.size() < 300 && random() % 2 == 0);
        if (add) {
            const HANDLE h = AddTracked(table, HandleKind::Brush);
            ++allocations;
            ASSERT_GE(h, kFirst);
            if (freedAt[h]) {
                ASSERT_EQ(allocations, dueAt[h]) << "handle " << h;
                ++returned;
            }
            if (h == kept) kept = 0;
            live.push_back(h);
        } else {
            const size_t at = random() % live.size();
            const HANDLE h = live[at];
            live[at] = live.back();
            live.pop_back();
            ASSERT_NE(table.Remove<Tracked>(h, HandleKind::Brush), nullptr);
            freedAt[h] = allocations;
            // Every other free value is ahead of it: kValues - 1 - (other live handles).
            dueAt[h] = allocations + (kValues - live.size());
            if (!kept) kept = h;
        }
        if (kept) {
            ASSERT_EQ(table.Find<Tracked>(kept, HandleKind::Brush), nullptr) << "handle " << kept;
        }
        ASSERT_EQ(table.Live(), live.size());
    }
    for (HANDLE h : live) EXPECT_EQ(table.Find<Tracked>(h, HandleKind::Brush)->handle, h);
}

TEST(HandleTable, AHandleIsFoundOnlyAsItsOwnKind)
{
    HandleTable table(kFirst);
    int destroyed = 0;
    const HANDLE window = AddTracked(table, HandleKind::Window, &destroyed);
    const HANDLE dc = AddTracked(table, HandleKind::Dc, &destroyed);
    const HANDLE otherDc = AddTracked(table, HandleKind::Dc, &destroyed);
    ASSERT_NE(window, dc);

    EXPECT_EQ(table.KindOf(window), HandleKind::Window);
    EXPECT_EQ(table.KindOf(0), HandleKind::Free);
    EXPECT_EQ(table.Find<Tracked>(window, HandleKind::Dc), nullptr);
    EXPECT_EQ(table.Find<Tracked>(dc, HandleKind::Window), nullptr);
    EXPECT_EQ(table.Find<Tracked>(0, HandleKind::Free), nullptr);
    EXPECT_EQ(table.Find<Tracked>(0xFFFF, HandleKind::Free), nullptr);   // never handed out
    EXPECT_EQ(table.Remove<Tracked>(window, HandleKind::Dc), nullptr);
    EXPECT_EQ(table.Find<Tracked>(window, HandleKind::Window)->handle, window);
    EXPECT_EQ(table.Live(HandleKind::Dc), 2u);
    EXPECT_EQ(table.Live(HandleKind::Window), 1u);

    std::set<HANDLE> dcs;
    table.ForEach<Tracked>(HandleKind::Dc, [&](HANDLE h, Tracked& t) {
        EXPECT_EQ(t.handle, h);
        dcs.insert(h);
    });
    EXPECT_EQ(dcs, (std::set<HANDLE>{dc, otherDc}));

    // Removing hands the object over; the table destroys nothing the caller took.
    EXPECT_NE(table.Remove<Tracked>(dc, HandleKind::Dc), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(table.KindOf(dc), HandleKind::Free);
    EXPECT_EQ(table.Live(HandleKind::Dc), 1u);

    // A table put in another's place destroys what the old one held.
    table = HandleTable(kFirst);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(table.Live(), 0u);
    EXPECT_EQ(table.Find<Tracked>(window, HandleKind::Window), nullptr);
    EXPECT_EQ(AddTracked(table, HandleKind::Window), kFirst);
}

TEST(HandleTable, AFullTableRefusesUntilAValueIsFreedAndNeverHandsOutTheFixedValues)
{
    HandleTable table(kFirst);
    std::vector<HANDLE> handles;
    for (HANDLE h; (h = AddTracked(table, HandleKind::Pen)) != 0;) handles.push_back(h);
    ASSERT_EQ(handles.size(), kValues);
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(handles.front(), kFirst);
    EXPECT_EQ(handles.back(), 0xFFFF);
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());

    EXPECT_EQ(AddTracked(table, HandleKind::Pen), 0);
    ASSERT_NE(table.Remove<Tracked>(1000, HandleKind::Pen), nullptr);
    EXPECT_EQ(AddTracked(table, HandleKind::Font), 1000);
    EXPECT_EQ(table.KindOf(1000), HandleKind::Font);
}

}  // namespace
