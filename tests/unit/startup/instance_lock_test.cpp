// The running-copy lock: one per user and display, in a file whose name no display value can
// turn into another path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/startup/instance_lock.h"
#include "tests/support/scratch_directory.h"

namespace {

// Points the lock's runtime directory at run, one level below the scratch directory, so a file
// that escapes upwards by one step still lands where FilesMade looks.
class InstanceLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(runtime / "run");
        setenv("XDG_RUNTIME_DIR", (runtime / "run").c_str(), 1);
    }

    // Every file under the test's directory, outside the runtime directory included.
    std::set<std::string> FilesMade() const
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime))
            if (!entry.is_directory()) files.insert(std::filesystem::relative(entry.path(), runtime).string());
        return files;
    }

    // Scratch must stay declared before runtime, whose initializer calls Scratch.path(); members
    // are initialized in declaration order.
    ScratchDirectory Scratch{"lock-test"};
    const std::filesystem::path runtime = Scratch.path();
};

TEST_F(InstanceLock, EachDisplayHasItsOwnLockAndASecondCopyOnOneDisplayIsRefused)
{
    // Each of these processes' copies holds its lock while the test runs, as a saver would.
    setenv("DISPLAY", ":0", 1);
    EXPECT_TRUE(platform::TakeInstanceLock());
    setenv("DISPLAY", ":10.0", 1);
    EXPECT_TRUE(platform::TakeInstanceLock());
    setenv("DISPLAY", ":0", 1);
    // Taking the lock for :10.0 in between has not released the one for :0, so even the same
    // process is refused.
    EXPECT_FALSE(platform::TakeInstanceLock());
    unsetenv("DISPLAY");
    // An unset DISPLAY counts as a display of its own, with nothing between the dash and .lock in
    // the file name.
    EXPECT_TRUE(platform::TakeInstanceLock());
    EXPECT_FALSE(platform::TakeInstanceLock());
    EXPECT_EQ(FilesMade(), (std::set<std::string>{"run/quoravel-:0.lock", "run/quoravel-:10.0.lock", "run/quoravel-.lock"}));
}

TEST_F(InstanceLock, AHostileDisplayValueMakesOneFileInTheRuntimeDirectory)
{
    const std::string hostile[] = {
        "../../outside:0", "/tmp/launch-1/org.x:0", "..", "%2F", "a\nb", std::string(5000, '/'), std::string(300, 'x'),
    };
    std::set<std::string> names;
    for (const std::string& display : hostile) {
        const std::string name = platform::DisplayFileName(display);
        EXPECT_EQ(name.find('/'), std::string::npos) << display;
        EXPECT_LE(name.size(), 160u) << display;
        names.insert(name);
        setenv("DISPLAY", display.c_str(), 1);
        EXPECT_TRUE(platform::TakeInstanceLock()) << display;
    }
    // The set drops duplicates, so seven names for seven values means no two displays share one.
    EXPECT_EQ(names.size(), std::size(hostile));
    const std::set<std::string> files = FilesMade();
    EXPECT_EQ(files.size(), std::size(hostile));
    // rfind with position 0 matches only at the start of the path.
    for (const std::string& file : files) EXPECT_EQ(file.rfind("run/quoravel-", 0), 0u) << file;
}

TEST(DisplayFileName, LongValuesThatShareTheirStartStayApart)
{
    // Both values are 401 characters long and differ only in the last, so cutting them to the 160
    // allowed above would make them equal.
    const std::string start(400, 'a');
    EXPECT_NE(platform::DisplayFileName(start + "1"), platform::DisplayFileName(start + "2"));
    // If "%" were escaped to "%25" while a literal "%25" passed unchanged, two displays would
    // share one name.
    EXPECT_NE(platform::DisplayFileName("%"), platform::DisplayFileName("%25"));
}

}  // namespace
