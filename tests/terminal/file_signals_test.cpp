// A fatal signal in the middle of a write: the terminal backend's handler leaves the files as
// they were, with no temporary file beside them.
#include "platform/files.h"
#include "platform/terminal/terminal_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string, so a missing file fails the comparisons
// below just as a changed one does.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(FileSignals, FatalSignalLeavesTheFilesAsTheyWere) {
    for (const int signal_number : {SIGUSR1, SIGXFSZ, SIGABRT, SIGSEGV}) {
        // mkdtemp writes the folder's name over the X's, so the array must be writable and filled
        // anew for each signal.
        char pattern[] = "/tmp/korvane-signal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string folder = pattern;
        std::ofstream(folder + "/KORVANE.CFG") << "NC";
        std::ofstream(folder + "/KORVANE.SCR") << "earlier";
        // The signal ends the process that gets it, so the write happens in a child and the parent
        // looks at what is left.
        const pid_t child = fork();
        if (child == 0) {
            // Some of these signals dump core by default, and a core file in the child's folder
            // would count as a leftover in the list of names.
            const rlimit no_core = {0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            if (chdir(folder.c_str()) != 0) {
                _exit(90);
            }
            signals_install();
            const int config = file_open("KORVANE.CFG", "w");
            const int sheet = file_open("KORVANE.SCR", "a");
            if (config < 0 || sheet < 0) {
                _exit(91);
            }
            // More than a buffer, so that part of the sheet is already in the file.
            const std::string text(40000, 'x');
            file_write_bytes(config, "C", 1);
            file_write_bytes(sheet, text.data(), static_cast<int>(text.size()));
            raise(signal_number);
            // Reached only if the process survives the signal. _exit skips the exit handlers and
            // stream buffers copied from the parent, and its code tells which step failed: 92
            // here, 91 for an open, 90 for chdir.
            _exit(92);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The handler must let the same signal end the process; cleaning up and then exiting
        // normally would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
            << "signal " << signal_number << ", status " << status;
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"KORVANE.CFG", "KORVANE.SCR"}))
            << "signal " << signal_number;
        EXPECT_EQ(read_all(folder + "/KORVANE.CFG"), "NC");
        const std::string sheet = read_all(folder + "/KORVANE.SCR");
        // EXPECT_TRUE keeps a failure short: EXPECT_EQ would print the whole sheet, up to 40007
        // bytes.
        EXPECT_TRUE(sheet == "earlier") << sheet.size() << " bytes in the sheet file";
        std::filesystem::remove_all(folder);
    }
}

// A program killed by a signal in the middle of its save to a shared file, while another
// program's save waits for the file: the killed one takes back its own bytes only, and the
// waiting one then has the file.
TEST(FileSignals, SignalDuringASaveLeavesTheWaitingSaveItsTurn) {
    char pattern[] = "/tmp/korvane-signal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string shared = folder + "/KORVANE.SCR";
    std::ofstream(shared) << "earlier";
    int ready[2];
    int die[2];
    // Both pipes must exist before the fork so that each process has them: the child reports on
    // ready that its write is done, then blocks on die until the parent has seen the file busy.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(die), 0);
    const pid_t killed = fork();
    if (killed == 0) {
        const rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        signals_install();
        const int sheet = file_open(shared.c_str(), "a");
        const std::string text(40000, 'x');
        char byte = 0;
        if (sheet < 0 || file_write_bytes(sheet, text.data(), static_cast<int>(text.size())) != 0 ||
            write(ready[1], "r", 1) != 1 || read(die[0], &byte, 1) != 1) {
            _exit(91);
        }
        raise(SIGUSR1);
        _exit(92);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // Without bytes already in the file, the later check for "earlier" would pass with nothing
    // taken back.
    EXPECT_GT(read_all(shared).size(), std::string("earlier").size()) << "part of it is written";
    const int waiting = file_open(shared.c_str(), "a");
    ASSERT_GE(waiting, 0);
    // The call has to return busy rather than wait, because the child holds the file until the
    // parent writes to die below.
    EXPECT_EQ(file_take_turn(waiting), file_turn_busy);
    ASSERT_EQ(write(die[1], "d", 1), 1);
    int status = 0;
    // Waiting for the child's end first means its handler has finished before the file is read and
    // the turn is tried again.
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << "status " << status;
    EXPECT_EQ(read_all(shared), "earlier");
    EXPECT_EQ(file_take_turn(waiting), file_turn_taken);
    EXPECT_EQ(file_write_bytes(waiting, "B", 1), 0);
    EXPECT_EQ(file_close(waiting), 0);
    // The B follows the seven bytes of "earlier" directly, so the waiting save appends at the
    // restored end, not where the killed save had reached.
    EXPECT_EQ(read_all(shared), "earlierB");
    for (int fd : {ready[0], ready[1], die[0], die[1]}) {
        close(fd);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
