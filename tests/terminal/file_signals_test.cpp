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

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(FileSignals, FatalSignalLeavesTheFilesAsTheyWere) {
    for (const int signal_number : {SIGUSR1, SIGXFSZ, SIGABRT, SIGSEGV}) {
        char pattern[] = "/tmp/korvane-signal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string folder = pattern;
        std::ofstream(folder + "/KORVANE.CFG") << "NC";
        std::ofstream(folder + "/KORVANE.SCR") << "earlier";
        const pid_t child = fork();
        if (child == 0) {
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
            _exit(92);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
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
        EXPECT_TRUE(sheet == "earlier") << sheet.size() << " bytes in the sheet file";
        std::filesystem::remove_all(folder);
    }
}

} // namespace
