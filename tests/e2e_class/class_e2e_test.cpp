// A pupil of a teacher's class on the real program in a terminal: the class folder holds the
// teacher's KORVANE.INI, with every setting on, and the class's KORVANE.CFG, which the pupil
// may not write. What each setting changes is read off the screen and out of the files; a
// broken KORVANE.INI is reported on the terminal, and the program starts all the same.
#include "e2e_quiz/known_lesson.h"
#include "support/program_pane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TeachersClassEndToEnd : public ::testing::Test, protected ProgramPane {
  protected:
    void SetUp() override {
        if (std::string(KORVANE_TMUX).empty() || std::string(KORVANE_ICONV).empty()) {
            GTEST_SKIP() << "tmux or iconv is not installed";
        }
        char pattern[] = "/tmp/korvane-pupil-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        pupil_home_ = pattern;
    }
    void TearDown() override {
        stop();
        if (!pupil_home_.empty()) {
            std::error_code ignored;
            fs::remove_all(pupil_home_, ignored);
        }
    }
    // The pupil's own configuration folder.
    std::string pupil_environment() const { return "XDG_CONFIG_HOME=" + pupil_home_; }

    std::string pupil_home_;
};

TEST_F(TeachersClassEndToEnd, EverySettingOn) {
    add_file("KORVANE.INI", "examen = oui\n"
                            "bonne_reponse = oui\n"
                            "fichier = 4B.SCR\n"
                            "nom_obligatoire = oui\n"
                            "calme = oui\n");
    add_file("KORVANE.CFG", "NC"); // the class's: monochrome, quiet
    start("class", "", pupil_environment());
    fs::permissions(fs::path(folder()) / "KORVANE.CFG", fs::perms::owner_read);
    const std::vector<KnownEntry> known = learn_lesson(folder());
    const LessonByHeart lesson = by_heart(known);
    ASSERT_EQ(lesson.answer_of.size(), 150u);

    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Fiche", 24);

    // fichier: the class's file on the card, not the pupil's to change.
    keys("F8");
    SHOWS("Fichier: 4B.SCR", 12);
    keys("F8");
    SHOWS("Fichier de la Classe !", 12);
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Fichier: 4B.SCR", 12);
    keys("F5");
    SHOWS("Tests", 24);

    // examen: Escape cuts the shuffle's display short, and the order is shuffled whole.
    keys("- - - -");
    ASSERT_NO_FATAL_FAILURE(choose_subject("1"));
    keys("Enter");
    SHOWS("M\u00e9lange des Noms", 12);
    keys("Escape");
    SHOWS(" Le 2\u00e8me ", 24);
    // Ins is refused as any key the screen does not take: the buzz and the help of the tests.
    keys("IC");
    SHOWS("TESTS", 5);
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS(" Le 2\u00e8me ", 24);

    // bonne_reponse: a wrong answer shows the right name under the notice (quiet mode: the
    // notice's pause is half a second, whatever the pause factor but 0).
    std::string question;
    int wrong = 0;
    std::string right;
    ASSERT_TRUE(wait_until([&](const std::vector<std::string>& rows) {
        question = boxed(rows[6]);
        if (lesson.answer_of.count(question) == 0) {
            return false;
        }
        right = lesson.answer_of.at(question);
        wrong = 0;
        for (int slot = 0; slot < 3; ++slot) {
            if (columns(rows[11 + slot], 28, 54) != right && wrong == 0) {
                wrong = slot + 1;
            }
        }
        return wrong != 0;
    })) << screen_text();
    keys(std::to_string(wrong));
    // Centred under the notice's words (a pen name has 21 characters at most), where an answer
    // row starts at column 28.
    EXPECT_TRUE(wait_until([&](const std::vector<std::string>& rows) {
        return rows[12].find("R\u00e9ponse Fausse !") != std::string::npos &&
               columns(rows[13], 28, 54) == right && cells_of(rows[13])[28] == " ";
    })) << right
        << " on\n"
        << screen_text();
    // The next two questions: the three are the Lesson's first three once in 150^3 shuffles,
    // and nearly always after a shuffle that Escape cut short.
    std::vector<std::string> asked = {question};
    for (int q = 2; q <= 3; ++q) {
        QuestionSeen seen;
        ASSERT_TRUE(wait_until([&](const std::vector<std::string>& rows) {
            return read_question(rows, lesson, asked.back(), &seen);
        })) << screen_text();
        asked.push_back(seen.question);
        keys("1");
    }
    EXPECT_NE(asked,
              (std::vector<std::string>{known[0].question, known[1].question, known[2].question}))
        << "the Lesson's order: the shuffle was cut short";

    // Del ends the test with the score so far; the sheet needs the pupil's Nom.
    keys("DC");
    SHOWS("Ce Test est Termin\u00e9 !", 12);
    SHOWS("Appuyer sur la Barre d'Espacement", 24); // keys before the prompt are dropped
    keys("Space");
    SHOWS("Score:", 12);
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Fiche", 24);
    keys("F8");
    SHOWS("Fichier: 4B.SCR", 12);
    keys("F9");
    SHOWS("Nom Obligatoire !", 12);
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Saisir le Nom  F1 Aide", 24);
    text("Dupont");
    keys("Enter");
    SHOWS("Fichier: 4B.SCR", 12);
    SHOWS("\u00c9criture", 24);
    const std::string sheet = run_command(std::string(KORVANE_ICONV) + " -f CP437 -t UTF-8 " +
                                          shell_quoted(folder() + "/4B.SCR"));
    EXPECT_NE(sheet.find("\tTest des: Pseudonymes\r\n\r\tExamen\r\n\r\r\n\r\tNom: Dupont"),
              std::string::npos)
        << sheet;
    EXPECT_FALSE(fs::exists(fs::path(folder()) / "KORVANE.SCR"));

    keys("F5");
    SHOWS("Tests", 24);
    keys("Escape");
    SHOWS("Retourner au Syst\u00e8me ?", 12);
    keys("o");
    EXPECT_EQ(wait_for_exit(), "0") << "the class's monochrome quiet mode, and no writing notice";
    EXPECT_EQ(read_bytes(pupil_home_ + "/korvane/KORVANE.CFG"), "NC") << "the pupil's own";
    EXPECT_EQ(read_bytes(folder() + "/KORVANE.CFG"), "NC");
}

// calme: the shuffle's names do not fly by; the pupil's notices stay.
TEST_F(TeachersClassEndToEnd, CalmForTheWholeClass) {
    add_file("KORVANE.INI", "calme = oui\n");
    start("calm", "c", pupil_environment());
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Tests", 24);
    keys("- - - -"); // a shorter shuffle
    ASSERT_NO_FATAL_FAILURE(choose_subject("1"));
    keys("Enter");
    SHOWS("M\u00e9lange des Noms", 12);
    bool names_flew = false;
    wait_until([&](const std::vector<std::string>& rows) {
        names_flew = names_flew || columns(rows[18], 9, 12) != "Nom:";
        return rows[24].find(" Le 2\u00e8me ") != std::string::npos;
    });
    SHOWS(" Le 2\u00e8me ", 24);
    EXPECT_FALSE(names_flew) << "the pupil's name box stayed through the shuffle";
}

TEST_F(TeachersClassEndToEnd, ABrokenSettingsFileIsReportedAndTheProgramStarts) {
    add_file("KORVANE.INI", "examen = peut-\u00eatre\nbizarre = 1\n");
    start("broken", "c", pupil_environment());
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Tests", 24);
    keys("Escape");
    SHOWS("Retourner au Syst\u00e8me ?", 12);
    keys("o");
    EXPECT_EQ(wait_for_exit(), "10");
    // The terminal as the program left it, with the lines that scrolled up at its end.
    const std::string terminal = tmux("capture-pane -p -J -S - -t pane");
    EXPECT_NE(terminal.find("KORVANE.INI, ligne 1 : \u00ab peut-\u00eatre \u00bb n'est pas une "
                            "valeur de ce r\u00e9glage (oui ou non), ligne ignor\u00e9e.\n"
                            "KORVANE.INI, ligne 2 : r\u00e9glage \u00ab bizarre \u00bb inconnu, "
                            "ligne ignor\u00e9e.\n"),
              std::string::npos)
        << terminal;
}

} // namespace
