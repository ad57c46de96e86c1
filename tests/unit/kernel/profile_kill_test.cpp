// A writer killed at any moment of its writes leaves the old or the new file, whole, and
// no file beside it other than its lock.
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kernel_fixture.h"

namespace {

// Other programs' entries make each write long enough to be killed in the middle.
std::string TextBeforeTheRound()
{
    std::string text = "[Other programs]\r\n";
    for (int n = 0; text.size() < 64 * 1024; ++n)
        text += "entry" + std::to_string(n) + "=a value that some other program keeps here\r\n";
    return text + "\r\n[Kill test]\r\n";
}

// Starts the writer on the file and returns once it has begun writing, or -1.
pid_t StartWriter(const std::string& file)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    const char* writer = QUORAVEL_BINARY_DIR "/tests/profile_writer";
    char* const argv[] = {const_cast<char*>(writer), const_cast<char*>(file.c_str()), nullptr};
    pid_t child = -1;
    const bool spawned = posix_spawn(&child, writer, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    char started = 0;
    const bool began = spawned && read(channel[0], &started, 1) == 1;
    close(channel[0]);
    if (spawned && !began) waitpid(child, nullptr, 0);
    return began ? child : -1;
}

// One writer after another on one file, each killed at a random moment of its writes.
struct KillRun {
    std::string failure;   // empty when every kill left a whole file
    int advanced = 0;      // kills after which the file held a later round than before
    std::vector<std::string> others;   // files beside the file and its lock at the end
    uintmax_t otherBytes = 0;
};

KillRun KillWriters(const std::string& directory, int kills, unsigned seed)
{
    const std::string prefix = TextBeforeTheRound();
    const auto withRound = [&](unsigned long round) { return prefix + "Round=" + std::to_string(round) + "\r\n"; };
    const std::string file = directory + "/control.ini";
    WriteFileBytes(file, withRound(0));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 2000);   // microseconds after the writes began
    KillRun run;
    unsigned long last = 0;
    for (int kill = 0; kill < kills && run.failure.empty(); ++kill) {
        const pid_t writer = StartWriter(file);
        if (writer < 0) {
            run.failure = "the writer did not start";
            break;
        }
        usleep(static_cast<useconds_t>(moment(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        const std::string bytes = ReadFileBytes(file);
        const size_t round = bytes.rfind("Round=");
        const unsigned long now = round == std::string::npos ? 0 : std::stoul(bytes.substr(round + 6));
        if (!WIFSIGNALED(status)) run.failure = "the writer ended by itself, status " + std::to_string(status);
        else if (bytes != withRound(now)) run.failure = "kill " + std::to_string(kill) + " left a torn file";
        else if (now < last) run.failure = "kill " + std::to_string(kill) + " lost a write";
        run.advanced += now > last;
        last = now;
    }
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename();
        if (name == "control.ini" || name == "control.ini.lock") continue;
        run.others.push_back(name);
        run.otherBytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return run;
}

TEST(KilledWriter, LeavesTheOldOrTheNewFileWholeAndNothingElse)
{
    // Four files side by side, 250 kills each, so that the 1000 kills take a few seconds.
    constexpr int Lanes = 4, KillsEach = 250;
    ScratchDirectory scratch;
    const unsigned seed = std::random_device()();
    std::vector<KillRun> runs(Lanes);
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < Lanes; ++lane) {
        const std::string directory = scratch / std::to_string(lane);
        std::filesystem::create_directory(directory);
        lanes.emplace_back([&runs, directory, lane, seed] { runs[lane] = KillWriters(directory, KillsEach, seed + lane); });
    }
    for (std::thread& lane : lanes) lane.join();

    for (const KillRun& run : runs) {
        EXPECT_EQ(run.failure, "") << "seed " << seed;
        // Otherwise every kill came before the first write, and nothing was tested.
        EXPECT_GT(run.advanced, 0);
        EXPECT_TRUE(run.others.empty()) << run.others.size() << " other files (" << run.otherBytes << " bytes) after "
                                        << KillsEach << " kills, seed " << seed << ", first " << run.others.front();
    }
}

}  // namespace
