// A pupil at the real program in a terminal: a name with an accent on the record card, seen on
// the main menu, a whole test, the score sheet saved and read back from code page 437.
#include "korvane_version.h"
#include "support/program_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CardEndToEnd : public ::testing::Test, protected ProgramPane {
  protected:
    void SetUp() override {
        if (std::string(KORVANE_TMUX).empty() || std::string(KORVANE_ICONV).empty()) {
            GTEST_SKIP() << "tmux or iconv is not installed";
        }
        start("card", "c");
    }
    void TearDown() override { stop(); }

    // Polls the pane until the row no longer reads as it did, or the text shows anywhere.
    bool wait_for_change(int row, const std::string& before, const std::string& or_text) const {
        return wait_until([&](const std::vector<std::string>& rows) {
            if (rows[row] != before) {
                return true;
            }
            for (const std::string& line : rows) {
                if (line.find(or_text) != std::string::npos) {
                    return true;
                }
            }
            return false;
        });
    }
    // Cursor column, row and visibility as "x,y,flag", polled until it ends as wanted (or
    // after a few seconds).
    std::string cursor_ending(const std::string& ending) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            std::string place =
                tmux("display-message -p -t pane '#{cursor_x},#{cursor_y},#{cursor_flag}'");
            while (!place.empty() && place.back() == '\n') {
                place.pop_back();
            }
            if (place.ends_with(ending) || std::chrono::steady_clock::now() >= deadline) {
                return place;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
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
    ASSERT_EQ(wait_for_exit(), "10") << screen_text();

    const std::string file = (fs::path(folder()) / "Élève.scr").string();
    ASSERT_TRUE(fs::exists(file)) << "the UTF-8 name, without the field's padding blanks";
    EXPECT_FALSE(fs::exists(fs::path(folder()) / "KORVANE.SCR"));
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
         {std::string("\tKORVANE Version " KORVANE_DISPLAY_VERSION "\r\n\r"),
          std::string("\tNom: Dupré      \r\n\r"), std::string("\tPrénom: Léa     \r\n\r"),
          std::string("\tTest des: Pseudonymes\r\n\r"), "\tLe: " + date + "\r\n\r",
          "\tScore: " + points + " points sur: 75\r\n\r"}) {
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
