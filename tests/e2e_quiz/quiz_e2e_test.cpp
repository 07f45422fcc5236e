// A pupil who knows the Lesson by heart takes a whole 75-question test on the real program in a
// terminal: every question and its three answers are read off the screen, the answer is looked
// up in the Lesson file, and the score shown at the end must be full marks.
#include "e2e_quiz/known_lesson.h"
#include "support/program_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class QuizEndToEnd : public ::testing::Test, protected ProgramPane {
  protected:
    void SetUp() override {
        if (std::string(KORVANE_TMUX).empty() || std::string(KORVANE_ICONV).empty()) {
            GTEST_SKIP() << "tmux or iconv is not installed";
        }
        // No argument and no configuration file: colour with sound, through a silent device.
        start("quiz", "");
    }
    void TearDown() override { stop(); }
};

TEST_F(QuizEndToEnd, AllSeventyFiveRightIsFullMarks) {
    const std::vector<KnownEntry> known = learn_lesson(folder());
    ASSERT_EQ(known.size(), 150u);
    std::map<std::string, std::string> answer_of;
    std::set<std::string> every_answer;
    for (const KnownEntry& entry : known) {
        answer_of[entry.question] = entry.answer;
        every_answer.insert(entry.answer);
    }
    ASSERT_EQ(answer_of.size(), 150u) << "every question names one entry";

    SHOWS("Appuyer sur la Barre d'Espacement", 24); // the About box
    keys("Space");
    SHOWS("Tests", 24);
    keys("-- - - - -"); // pause factor 1: tones and the shuffle at a fifth of their length

    keys("F9");
    SHOWS("Test portant sur:", 11);
    keys("1");
    SHOWS("Longueur du Test:", 11);
    keys("Enter");
    SHOWS(" Le 2\u00e8me ", 24); // the shuffle is over

    std::set<std::string> asked;
    std::string previous;
    for (int q = 1; q <= 75; ++q) {
        std::string question;
        int digit = 0;
        // The next question, once its three answers are all drawn: tmux may show an update
        // that is only partly written, so a screen counts once every answer row holds a pen
        // name of the Lesson (an answer that is none keeps the wait going until it fails).
        std::set<std::string> offered;
        const bool shown = wait_until([&](const std::vector<std::string>& now) {
            question = boxed(now[6]);
            if (question == previous || answer_of.count(question) == 0) {
                return false;
            }
            digit = 0;
            offered.clear();
            for (int slot = 0; slot < 3; ++slot) {
                const std::string answer = columns(now[11 + slot], 28, 54);
                if (every_answer.count(answer) == 0) {
                    return false;
                }
                offered.insert(answer);
                if (answer == answer_of[question]) {
                    digit = slot + 1;
                }
            }
            return digit != 0;
        });
        ASSERT_TRUE(shown) << "question " << q << " after \"" << previous << "\" on\n"
                           << screen_text();
        EXPECT_EQ(offered.size(), 3u) << question;
        EXPECT_TRUE(asked.insert(question).second) << "asked twice: " << question;
        previous = question;
        keys(std::to_string(digit));
    }

    SHOWS("Ce Test est Termin\u00e9 !", 12);
    SHOWS("Test des: Pseudonymes en: 75 Questions", 6);
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    SHOWS("Score: 75 points sur 75, Tr\u00e8s Bien !", 12);
    keys("Space");
    SHOWS("Tests", 24);

    // The Score screen of the main menu shows the same.
    keys("F10");
    SHOWS("Score: 75 points sur 75, Tr\u00e8s Bien !", 12);
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Tests", 24);
    keys("Escape");
    SHOWS("Retourner au Syst\u00e8me ?", 12);
    keys("o");
    EXPECT_EQ(wait_for_exit(), "11") << screen_text();
}

} // namespace
