// A writer killed at any moment of its writes leaves the old or the new file, whole, and
// no file beside it other than its lock.
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include "kernel_fixture.h"

namespace {

class KilledWriter : public KernelTest {
protected:
    KilledWriter()
    {
        GetWindowsDirectory(nullptr, 0);
        // Other programs' entries make each write long enough to be killed in the middle.
        for (int n = 0; prefix.size() < 64 * 1024; ++n)
            prefix += "entry" + std::to_string(n) + "=a value that some other program keeps here\r\n";
        prefix += "\r\n[Kill test]\r\n";
    }
    std::string Ini() const { return InWindowsDir("control.ini"); }
    std::string WithRound(unsigned long round) const { return prefix + "Round=" + std::to_string(round) + "\r\n"; }

    // Starts the writer and returns once it has begun writing.
    pid_t StartWriter() const
    {
        int channel[2];
        if (pipe(channel) != 0) return -1;
        const pid_t child = fork();
        if (child == 0) {
            dup2(channel[1], STDOUT_FILENO);
            close(channel[0]);
            close(channel[1]);
            const char* writer = QUORAVEL_BINARY_DIR "/tests/profile_writer";
            execl(writer, writer, Ini().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(channel[1]);
        char started = 0;
        const bool began = child > 0 && read(channel[0], &started, 1) == 1;
        close(channel[0]);
        if (child > 0 && !began) waitpid(child, nullptr, 0);
        return began ? child : -1;
    }

    std::string prefix = "[Other programs]\r\n";
};

TEST_F(KilledWriter, LeavesTheOldOrTheNewFileWholeAndNothingElse)
{
    WriteFileBytes(Ini(), WithRound(0));
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 2000);   // microseconds after the writes began
    unsigned long last = 0;
    int advanced = 0;
    for (int kill = 0; kill < 1000; ++kill) {
        const pid_t writer = StartWriter();
        ASSERT_GT(writer, 0) << "the writer did not start";
        usleep(static_cast<useconds_t>(moment(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

        const std::string bytes = ReadFileBytes(Ini());
        const size_t round = bytes.rfind("Round=");
        ASSERT_NE(round, std::string::npos) << "kill " << kill << " left a file without the key";
        const unsigned long now = std::stoul(bytes.substr(round + 6));
        ASSERT_EQ(bytes, WithRound(now)) << "kill " << kill << " left a torn file";
        ASSERT_GE(now, last) << "kill " << kill << " lost a write";
        advanced += now > last;
        last = now;
    }
    // Otherwise every kill came before the first write, and nothing was tested.
    EXPECT_GT(advanced, 0);

    std::vector<std::string> others;
    uintmax_t otherBytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(WindowsDir())) {
        const std::string name = entry.path().filename();
        if (name == "control.ini" || name == "control.ini.lock") continue;
        others.push_back(name);
        otherBytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    EXPECT_TRUE(others.empty()) << others.size() << " other files (" << otherBytes << " bytes) after 1000 kills, "
                                << "seed " << seed << ", first " << others.front();
}

}  // namespace
