// A class folder as a teacher sets it up: owned by the class's group, writable by it, setgid.
// Two real users (umask 022) run the real program there in turn and each saves twice to the
// shared score file: every sheet is kept, and each file the program makes or replaces there
// stays writable by the group. Needs the superuser, who makes the users and removes them.
#include "e2e_card/pupil_steps.h"
#include "support/program_pane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool found_on_path(const char* command) {
    return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

// The account tools fail while another program holds the password files' lock (another test
// making its own users): they are tried again a few times.
int account_command(const std::string& command) {
    int status = -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        status = std::system((command + " 2>/dev/null").c_str());
        if (status == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return status;
}

int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class ClassFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs the superuser, to make two pupils' accounts";
        }
        if (std::string(KORVANE_TMUX).empty()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        for (const char* command : {"useradd", "userdel", "groupadd", "groupdel", "runuser"}) {
            if (!found_on_path(command)) {
                GTEST_SKIP() << command << " is not installed";
            }
        }
        const std::string tag = std::to_string(getpid());
        group_ = "kvtest" + tag + "c";
        pupils_[0] = "kvtest" + tag + "a";
        pupils_[1] = "kvtest" + tag + "b";
        ASSERT_EQ(account_command("groupadd " + group_), 0);
        made_group_ = true;
        char homes[] = "/tmp/korvane-homes-XXXXXX";
        ASSERT_NE(mkdtemp(homes), nullptr);
        homes_ = homes;
        fs::permissions(homes_,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        for (const std::string& pupil : pupils_) {
            ASSERT_EQ(account_command("useradd -M -U -G " + group_ + " -s /bin/sh -d " + homes_ +
                                      "/" + pupil + " " + pupil),
                      0);
            made_users_.push_back(pupil);
            fs::create_directory(homes_ + "/" + pupil);
            ASSERT_EQ(std::system(("chown " + pupil + ": " + homes_ + "/" + pupil).c_str()), 0);
        }
        const group* class_group = getgrnam(group_.c_str());
        ASSERT_NE(class_group, nullptr);
        class_gid_ = class_group->gr_gid;

        char folder[] = "/tmp/korvane-class-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        class_ = folder;
        for (const char* file : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"}) {
            fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / file, fs::path(class_) / file);
        }
        fs::copy_file(KORVANE_PROGRAM, fs::path(class_) / "korvane");
        ASSERT_EQ(chown(class_.c_str(), 0, class_gid_), 0);
        ASSERT_EQ(chmod(class_.c_str(), 02770), 0);
    }

    void TearDown() override {
        for (ProgramPane& pane : panes_) {
            pane.stop();
        }
        std::error_code ignored;
        for (const std::string& folder : {class_, homes_}) {
            if (!folder.empty()) {
                fs::remove_all(folder, ignored);
            }
        }
        for (const std::string& pupil : made_users_) {
            EXPECT_EQ(account_command("userdel " + pupil), 0) << pupil;
            if (getgrnam(pupil.c_str()) != nullptr) {
                EXPECT_EQ(account_command("groupdel " + pupil), 0) << pupil;
            }
            EXPECT_EQ(getpwnam(pupil.c_str()), nullptr) << pupil << " is left";
        }
        if (made_group_) {
            EXPECT_EQ(account_command("groupdel " + group_), 0);
            EXPECT_EQ(getgrnam(group_.c_str()), nullptr) << group_ << " is left";
        }
    }

    // The real program run by a pupil in the class folder, as a shell started for that pupil
    // runs it: with the usual umask.
    ProgramPane& start(int pupil, const std::string& name, const std::string& arguments) {
        panes_.emplace_back();
        ProgramPane& pane = panes_.back();
        pane.start(name, arguments, "HOME=" + homes_ + "/" + pupils_[pupil],
                   "runuser -u " + pupils_[pupil] + " -- sh -c 'umask 022 && cd " + class_ +
                       " && exec \"$0\" \"$@\"'");
        return pane;
    }

    // F9 on the record card: the sheet is saved, with no writing notice.
    static void save(const ProgramPane& pane) {
        pane.keys("F9");
        ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Sauvegarde de la Fiche", 12));
        ASSERT_TRUE(pane.wait_until([](const std::vector<std::string>& rows) {
            return rows[12].find("Fichier: KORVANE.SCR") != std::string::npos ||
                   rows[12].find("Problèmes d'Écriture") != std::string::npos;
        })) << pane.screen_text();
        ASSERT_EQ(pane.screen()[12].find("Problèmes"), std::string::npos) << "the save failed:\n"
                                                                          << pane.screen_text();
    }

    // From the record card or the main menu, out of the program.
    static void quit(const ProgramPane& pane) {
        if (pane.screen()[24].find("Écriture") != std::string::npos) {
            pane.keys("F5");
            ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Fiche", 24));
        }
        pane.keys("Escape");
        ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Retourner au Système ?"));
        pane.keys("o");
        ASSERT_EQ(pane.wait_for_exit(), "10") << pane.screen_text();
    }

    // A file of the class folder: the class's, readable and writable by its group.
    void expect_shared(const std::string& name, const std::string& bytes) const {
        const std::string file = class_ + "/" + name;
        struct stat status {};
        ASSERT_EQ(stat(file.c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_gid, class_gid_) << name;
        EXPECT_EQ(status.st_mode & 0777, 0664u) << name;
        EXPECT_EQ(read_bytes(file), bytes) << name;
    }

    std::string group_;
    std::string pupils_[2];
    std::vector<std::string> made_users_;
    bool made_group_ = false;
    gid_t class_gid_ = 0;
    std::string homes_;
    std::string class_;
    std::vector<ProgramPane> panes_;
};

TEST_F(ClassFolder, TwoPupilsSaveInTurnAndEverySheetIsKept) {
    panes_.reserve(3);
    ProgramPane& alice = start(0, "class-alice", "c --calme");
    ProgramPane& bruno = start(1, "class-bruno", "c");
    ASSERT_NO_FATAL_FAILURE(test_then_card(alice, "Alice"));
    ASSERT_NO_FATAL_FAILURE(test_then_card(bruno, "Bruno"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(save(alice));
        ASSERT_NO_FATAL_FAILURE(save(bruno));
    }
    const std::string sheets = read_bytes(class_ + "/KORVANE.SCR");
    EXPECT_EQ(count_of(sheets, "\tNom: Alice"), 2) << sheets;
    EXPECT_EQ(count_of(sheets, "\tNom: Bruno"), 2) << sheets;
    EXPECT_EQ(count_of(sheets, "\t\t"), 4) << "each down to its rating line";
    ASSERT_NO_FATAL_FAILURE(expect_shared("KORVANE.SCR", sheets));

    // Alice's exit makes KORVANE.CFG and the calm-mode file; Bruno's replaces KORVANE.CFG,
    // and his next run, with calm mode left, the calm-mode file.
    ASSERT_NO_FATAL_FAILURE(quit(alice));
    ASSERT_NO_FATAL_FAILURE(expect_shared("KORVANE.CFG", "C"));
    ASSERT_NO_FATAL_FAILURE(expect_shared("KORVANE.CLM", "1"));
    ASSERT_NO_FATAL_FAILURE(quit(bruno));
    ASSERT_NO_FATAL_FAILURE(expect_shared("KORVANE.CFG", "C"));
    ProgramPane& again = start(1, "class-bruno2", "c --calme=non");
    ASSERT_NO_FATAL_FAILURE(again.expect_screen("Appuyer sur la Barre d'Espacement", 24));
    again.keys("Space");
    ASSERT_NO_FATAL_FAILURE(again.expect_screen("Fiche", 24));
    ASSERT_NO_FATAL_FAILURE(quit(again));
    ASSERT_NO_FATAL_FAILURE(expect_shared("KORVANE.CLM", "0"));
    ASSERT_NO_FATAL_FAILURE(expect_shared("KORVANE.CFG", "C"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(class_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"KORVANE.AID", "KORVANE.CFG", "KORVANE.CLM", "KORVANE.GDE",
                                        "KORVANE.LCN", "KORVANE.SCR", "korvane"}))
        << "no temporary file left";
}

} // namespace
