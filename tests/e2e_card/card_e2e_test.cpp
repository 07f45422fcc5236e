// A pupil at the real program in a terminal: a name with an accent on the record card, seen on
// the main menu, a whole test, the score sheet saved and read back from code page 437.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// A screen that never shows what the test waits for ends the test there.
#define SHOWS(...) ASSERT_NO_FATAL_FAILURE(expect_screen(__VA_ARGS__))

namespace {

std::string run_command(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    pclose(pipe);
    return output;
}

std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// One tmux server of the test's own, with one 80x25 pane running the program.
class CardEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(KORVANE_TMUX).empty() || std::string(KORVANE_ICONV).empty()) {
            GTEST_SKIP() << "tmux or iconv is not installed";
        }
        char pattern[] = "/tmp/korvane-card-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        for (const char* name : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"}) {
            fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / name, fs::path(folder_) / name);
        }
        fs::copy_file(KORVANE_PROGRAM, fs::path(folder_) / "korvane");
        server_ = "korvane-card-" + std::to_string(getpid());
        const std::string program = "cd " + shell_quoted(folder_) +
                                    " && exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color"
                                    " SDL_AUDIODRIVER=dummy ./korvane c";
        tmux("-f /dev/null new-session -d -x 80 -y 25 -s card " + shell_quoted(program) +
             " \\; set -sg escape-time 10 \\; set -g remain-on-exit on");
    }

    void TearDown() override {
        if (!server_.empty()) {
            // A program still running when the server goes writes its configuration as it
            // ends: wait for it before the folder is removed.
            const std::string pid = tmux("display-message -p -t card '#{pane_pid}'");
            std::string socket = tmux("display-message -p '#{socket_path}'");
            while (!socket.empty() && socket.back() == '\n') {
                socket.pop_back();
            }
            tmux("kill-server");
            std::error_code ignored;
            if (socket.starts_with("/") && socket.find("korvane-card-") != std::string::npos) {
                fs::remove(socket, ignored); // the server may leave its socket behind
            }
            const pid_t program = static_cast<pid_t>(std::atol(pid.c_str()));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (program > 0 && kill(program, 0) == 0 &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            fs::remove_all(folder_, ignored);
        }
    }

    std::string tmux(const std::string& arguments) const {
        return run_command(std::string(KORVANE_TMUX) + " -L " + server_ + " " + arguments +
                           " 2>&1");
    }
    void keys(const std::string& names) const { tmux("send-keys -t card " + names); }
    void text(const std::string& utf8) const { tmux("send-keys -t card -l " + shell_quoted(utf8)); }
    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        std::istringstream lines(tmux("capture-pane -p -t card"));
        for (std::string line; std::getline(lines, line);) {
            rows.push_back(line);
        }
        return rows;
    }
    std::string screen_text() const {
        std::string all;
        for (const std::string& line : screen()) {
            all += line + "\n";
        }
        return all;
    }
    // Polls the pane until row (or any row, for -1) holds the text.
    bool wait_for(const std::string& wanted, int row = -1, int seconds = 20) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> rows = screen();
            for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
                if ((row < 0 || r == row) && rows[r].find(wanted) != std::string::npos) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void expect_screen(const std::string& wanted, int row = -1) const {
        ASSERT_TRUE(wait_for(wanted, row)) << "waiting for \"" << wanted << "\" on\n"
                                           << screen_text();
    }
    // Polls the pane until the row no longer reads as it did, or the text shows anywhere.
    bool wait_for_change(int row, const std::string& before, const std::string& or_text) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> rows = screen();
            if (static_cast<int>(rows.size()) > row && rows[row] != before) {
                return true;
            }
            for (const std::string& line : rows) {
                if (line.find(or_text) != std::string::npos) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Cursor column, row and visibility as "x,y,flag", polled until it ends as wanted (or
    // after a few seconds).
    std::string cursor_ending(const std::string& ending) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            std::string place =
                tmux("display-message -p -t card '#{cursor_x},#{cursor_y},#{cursor_flag}'");
            while (!place.empty() && place.back() == '\n') {
                place.pop_back();
            }
            if (place.ends_with(ending) || std::chrono::steady_clock::now() >= deadline) {
                return place;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bool program_ended() const {
        return tmux("display-message -p -t card '#{pane_dead}'").find('1') == 0;
    }

    std::string folder_;
    std::string server_;
};

TEST_F(CardEndToEnd, NameWithAnAccentReachesTheSavedSheet) {
    SHOWS("Appuyer sur la Barre d'Espacement", 24); // the About box
    keys("Space");
    SHOWS("Fiche", 24);
    keys("0"); // no pauses: the test runs at the speed of the keys

    // The record card: name and first name typed with their accents.
    keys("F8");
    SHOWS("Fichier: KORVANE.SCR", 12);
    keys("F6");
    SHOWS("Saisir le Nom  F1 Aide", 24);
    text("Dupré");
    SHOWS("Dupré", 18);
    EXPECT_EQ(cursor_ending("19,18,1"), "19,18,1")
        << "the cursor stands in the field after the text";
    keys("Enter");
    SHOWS("Écriture", 24);
    EXPECT_TRUE(cursor_ending(",0").ends_with(",0")) << "hidden once the editor returns";
    keys("F7");
    SHOWS("Saisir le Prénom  F1 Aide", 24);
    text("Léa");
    keys("Enter");
    SHOWS("Écriture", 24);
    keys("F5");
    SHOWS("Fiche", 24);
    SHOWS("Nom: Dupré", 18);
    SHOWS("Prénom: Léa", 18);

    // A whole test of 75 questions on the pen names, every answer the first one.
    keys("F9");
    SHOWS("Test portant sur:");
    keys("1");
    SHOWS("Longueur du Test:");
    keys("1");
    SHOWS(" est:", 6);
    SHOWS("Le 1er", 24);
    // One answer at a time: the keyboard holds only so many keys ahead.
    for (int question = 1; question <= 75; ++question) {
        const std::string sentence = screen()[6];
        keys("1");
        ASSERT_TRUE(wait_for_change(6, sentence, "Ce Test est Terminé !"))
            << "question " << question << " on\n"
            << screen_text();
    }
    // Each prompt empties the type-ahead before it shows its line: type after the line.
    SHOWS("Ce Test est Terminé !");
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("points sur 75");
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    const std::vector<std::string> score_screen = screen();
    std::smatch found;
    const std::string score_line = score_screen[12];
    ASSERT_TRUE(std::regex_search(score_line, found, std::regex("Score: (\\d+) points sur 75")))
        << score_line;
    const std::string points = found[1];
    keys("Space");
    SHOWS("Fiche", 24);

    // The sheet appended to a file of the pupil's naming, with an accent in its name.
    keys("F8");
    SHOWS("Fichier: KORVANE.SCR", 12);
    keys("F8");
    SHOWS("Saisir le Fichier  F1 Aide", 24);
    keys("DC DC DC DC DC DC DC DC DC DC DC");
    text("Élève.scr");
    keys("Enter");
    SHOWS("Fichier: Élève.scr", 12);
    keys("F9");
    SHOWS("Sauvegarde de la Fiche", 12);
    SHOWS("Fichier: Élève.scr", 12);
    keys("F5");
    SHOWS("Fiche", 24);
    keys("Escape");
    SHOWS("Retourner au Système ?");
    keys("o");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!program_ended() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(program_ended()) << screen_text();

    const std::string file = (fs::path(folder_) / "Élève.scr").string();
    ASSERT_TRUE(fs::exists(file)) << "the UTF-8 name, without the field's padding blanks";
    EXPECT_FALSE(fs::exists(fs::path(folder_) / "KORVANE.SCR"));
    std::ifstream raw_in(file, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(raw_in)), {});
    EXPECT_NE(raw.find("\tNom: Dupr\x82      \r\n\r"), std::string::npos)
        << "the name as code page 437 bytes, with its padding blanks";

    const std::string sheet =
        run_command(std::string(KORVANE_ICONV) + " -f CP437 -t UTF-8 " + shell_quoted(file));
    const std::time_t now = std::time(nullptr);
    const std::tm* today = std::localtime(&now);
    const std::string date = std::to_string(today->tm_mday) + "/" +
                             std::to_string(today->tm_mon + 1) + "/" +
                             std::to_string(today->tm_year + 1900);
    for (const std::string& line :
         {std::string("\tKORVANE Version 1.00\r\n\r"), std::string("\tNom: Dupré      \r\n\r"),
          std::string("\tPrénom: Léa     \r\n\r"), std::string("\tTest des: Pseudonymes\r\n\r"),
          "\tLe: " + date + "\r\n\r", "\tScore: " + points + " points sur: 75\r\n\r"}) {
        EXPECT_NE(sheet.find(line), std::string::npos) << "missing " << line << " in\n" << sheet;
    }
    int breaks = 0;
    for (size_t at = sheet.find("\r\n\r"); at != std::string::npos;
         at = sheet.find("\r\n\r", at + 3)) {
        ++breaks;
    }
    EXPECT_EQ(breaks, 17) << "one sheet of 17 lines";
}

} // namespace
