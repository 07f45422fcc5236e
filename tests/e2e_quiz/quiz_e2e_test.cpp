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
#include <iterator>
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
    const LessonByHeart lesson = by_heart(known);
    ASSERT_EQ(lesson.answer_of.size(), 150u) << "every question names one entry";

    SHOWS("Appuyer sur la Barre d'Espacement", 24); // the About box
    keys("Space");
    SHOWS("Tests", 24);
    keys("-- - - - -"); // pause factor 1: tones and the shuffle at a fifth of their length

    ASSERT_NO_FATAL_FAILURE(choose_subject("1"));
    keys("Enter");
    SHOWS(" Le 2\u00e8me ", 24); // the shuffle is over

    std::set<std::string> asked;
    std::string previous;
    for (int q = 1; q <= 75; ++q) {
        // The next question, once its three answers are all drawn (an answer that is no pen
        // name of the Lesson keeps the wait going until it fails).
        QuestionSeen seen;
        int digit = 0;
        const bool shown = wait_until([&](const std::vector<std::string>& now) {
            if (!read_question(now, lesson, previous, &seen)) {
                return false;
            }
            digit = 0;
            for (int slot = 0; slot < 3; ++slot) {
                if (seen.answers[slot] == lesson.answer_of.at(seen.question)) {
                    digit = slot + 1;
                }
            }
            return digit != 0;
        });
        const std::string& question = seen.question;
        const std::set<std::string> offered(std::begin(seen.answers), std::end(seen.answers));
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
