// Two pupils at two real programs save their sheets to one shared score file. Alice's save
// meets a full disk at its sync (strace's fault injection, delayed three seconds) while
// Bruno's save comes in behind it: Alice is told, and Bruno's sheet is in the file, whole.
#include "e2e_card/pupil_steps.h"
#include "support/program_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SharedScoreFile : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(KORVANE_TMUX).empty() || std::string(KORVANE_STRACE).empty()) {
            GTEST_SKIP() << "tmux or strace is not installed";
        }
        if (std::system((std::string(KORVANE_STRACE) + " -o /dev/null true 2>/dev/null").c_str()) !=
            0) {
            GTEST_SKIP() << "strace cannot trace here (no ptrace)";
        }
        char pattern[] = "/tmp/korvane-shared-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        shared_ = pattern;
        std::ofstream(shared_ + "/KORVANE.SCR", std::ios::binary) << earlier;
        // Alice's first sync waits three seconds, then fails as on a full disk.
        alice_.start("alice", "c", "",
                     std::string(KORVANE_STRACE) +
                         " -f --seccomp-bpf -o /dev/null -e trace=fsync"
                         " -e inject=fsync:error=ENOSPC:delay_enter=3000000:when=1");
        bruno_.start("bruno", "c");
        for (ProgramPane* pane : {&alice_, &bruno_}) {
            fs::create_symlink(shared_ + "/KORVANE.SCR", fs::path(pane->folder()) / "KORVANE.SCR");
        }
    }
    void TearDown() override {
        alice_.stop();
        bruno_.stop();
        if (!shared_.empty()) {
            std::error_code ignored;
            fs::remove_all(shared_, ignored);
        }
    }

    // Whether the program run from the pane's folder has the shared file open (its save has
    // begun and not ended).
    bool has_shared_file_open(const ProgramPane& pane) const {
        const fs::path program = fs::canonical(fs::path(pane.folder()) / "korvane");
        const fs::path file = fs::canonical(shared_ + "/KORVANE.SCR");
        std::error_code error;
        for (const auto& process : fs::directory_iterator("/proc", error)) {
            std::error_code unreadable;
            if (fs::read_symlink(process.path() / "exe", unreadable) != program) {
                continue;
            }
            for (const auto& fd : fs::directory_iterator(process.path() / "fd", unreadable)) {
                if (fs::read_symlink(fd.path(), unreadable) == file) {
                    return true;
                }
            }
        }
        return false;
    }

    static constexpr const char* earlier = "\r\n\r\tNom: Claire\r\n\r";
    std::string shared_;
    ProgramPane alice_;
    ProgramPane bruno_;
};

TEST_F(SharedScoreFile, FailedSaveLeavesTheOtherPupilsSheet) {
    ASSERT_NO_FATAL_FAILURE(test_then_card(alice_, "Alice"));
    ASSERT_NO_FATAL_FAILURE(test_then_card(bruno_, "Bruno"));

    alice_.keys("F9");
    ASSERT_NO_FATAL_FAILURE(alice_.expect_screen("Sauvegarde de la Fiche", 12));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!has_shared_file_open(alice_) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(has_shared_file_open(alice_)) << "Alice's save never reached the file";
    // Alice's sync is held for three seconds: Bruno's save comes in meanwhile.
    bruno_.keys("F9");
    ASSERT_NO_FATAL_FAILURE(bruno_.expect_screen("Sauvegarde de la Fiche", 12));
    // Past his announcement Bruno's save has the file open too, and waits for Alice's with
    // its notice still up.
    const auto bruno_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!has_shared_file_open(bruno_) && std::chrono::steady_clock::now() < bruno_deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (has_shared_file_open(alice_)) {
        EXPECT_NE(bruno_.screen()[12].find("Sauvegarde de la Fiche"), std::string::npos)
            << bruno_.screen_text();
    }
    ASSERT_NO_FATAL_FAILURE(alice_.expect_screen("Problèmes d'Écriture !", 12));
    ASSERT_NO_FATAL_FAILURE(bruno_.expect_screen("Fichier: KORVANE.SCR", 12));
    EXPECT_TRUE(bruno_.screen_text().find("Problèmes") == std::string::npos)
        << "Bruno's save went through\n"
        << bruno_.screen_text();

    const std::string after = read_bytes(shared_ + "/KORVANE.SCR");
    ASSERT_EQ(after.substr(0, std::string(earlier).size()), earlier) << after;
    const std::string added = after.substr(std::string(earlier).size());
    EXPECT_NE(added.find("\tNom: Bruno"), std::string::npos) << "Bruno's sheet is kept:\n" << after;
    EXPECT_NE(added.find("\t\t"), std::string::npos) << "down to its rating line";
    EXPECT_EQ(added.find("Alice"), std::string::npos) << after;
}

} // namespace
