// Two pupils at one machine start their tests in the same second on two real programs: each
// gets a test of its own. The first five questions of each are read off the screen: the order
// that the shuffle gave, which the second alone would make the same. A chance match is below
// one in a billion (the orders come from 2^31 seeds, and five positions of two shuffles agree
// by chance once in 150^5). The answers' rows are not compared: each question reseeds when it
// starts, and two programs' questions start in the same second only by chance.
#include "e2e_quiz/known_lesson.h"
#include "support/program_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

long long milliseconds_now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class TwoPupils : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(KORVANE_TMUX).empty() || std::string(KORVANE_ICONV).empty()) {
            GTEST_SKIP() << "tmux or iconv is not installed";
        }
    }
    void TearDown() override {
        for (ProgramPane& pane : panes_) {
            pane.stop();
        }
    }

    // From the About box to the test's length, at pause factor 1 (a short shuffle).
    static void up_to_the_length(const ProgramPane& pane) {
        ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Appuyer sur la Barre d'Espacement", 24));
        pane.keys("Space");
        ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Tests", 24));
        pane.keys("- - - -");
        ASSERT_NO_FATAL_FAILURE(pane.choose_subject("1"));
    }

    // The sentence of the next question, once its three answers are drawn too (tmux may show
    // an update only partly written): every row holds a pen name, the right one among them.
    // Answered with 1.
    std::string next_question(const ProgramPane& pane, const std::string& previous) const {
        QuestionSeen seen;
        const bool shown = pane.wait_until([&](const std::vector<std::string>& rows) {
            if (!read_question(rows, lesson_, previous, &seen)) {
                return false;
            }
            const std::string& right = lesson_.answer_of.at(seen.question);
            return seen.answers[0] == right || seen.answers[1] == right || seen.answers[2] == right;
        });
        EXPECT_TRUE(shown) << "after \"" << previous << "\" on\n" << pane.screen_text();
        pane.keys("1");
        return shown ? seen.question : "";
    }

    ProgramPane panes_[2];
    LessonByHeart lesson_;
};

TEST_F(TwoPupils, StartedInTheSameSecondTheyGetTestsOfTheirOwn) {
    // The shuffles must start within one second; a start that straddles a second's end all the
    // same (a slow machine) is taken again.
    bool same_second = false;
    for (int attempt = 0; attempt < 5 && !same_second; ++attempt) {
        for (int p = 0; p < 2; ++p) {
            panes_[p].stop();
            panes_[p].start("pupil-" + std::to_string(p), "c");
        }
        for (const ProgramPane& pane : panes_) {
            ASSERT_NO_FATAL_FAILURE(up_to_the_length(pane));
        }
        // Early in a second, so that both have the rest of it.
        while (milliseconds_now() % 1000 > 200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const long long before = milliseconds_now() / 1000;
        for (const ProgramPane& pane : panes_) {
            pane.keys("Enter");
        }
        // The notice is drawn just before the reseed, and reaches the screen after it.
        for (const ProgramPane& pane : panes_) {
            ASSERT_NO_FATAL_FAILURE(pane.expect_screen("M\u00e9lange des Noms", 12));
        }
        same_second = milliseconds_now() / 1000 == before;
    }
    ASSERT_TRUE(same_second) << "no two shuffles started in one second in five attempts";

    lesson_ = by_heart(learn_lesson(panes_[0].folder()));
    ASSERT_EQ(lesson_.answer_of.size(), 150u);
    std::vector<std::string> tests[2];
    for (int p = 0; p < 2; ++p) {
        std::string previous;
        for (int q = 0; q < 5; ++q) {
            const std::string seen = next_question(panes_[p], previous);
            ASSERT_FALSE(seen.empty()) << "pupil " << p << ", question " << q + 1;
            tests[p].push_back(seen);
            previous = seen;
        }
    }
    EXPECT_NE(tests[0], tests[1]) << "both pupils were asked first: " << tests[0][0] << "; "
                                  << tests[0][1] << "; " << tests[0][2] << "; " << tests[0][3]
                                  << "; " << tests[0][4];
}

} // namespace
