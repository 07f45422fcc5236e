// Running a test: the shuffle, the question loop and the four ways a test ends.
#include "console/display_mode.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "quiz/test_run.h"
#include "quiz_support.h"
#include "support/scenario.h"
#include "ui/key_bars.h"

#include <set>
#include <string>
#include <vector>

namespace {

const std::string right_notice = cp437("     Bonne Réponse !      ");
const std::string wrong_notice = cp437("     Réponse Fausse !     ");
const std::string finished_notice = cp437("  Ce Test est Terminé !   ");
const std::string shuffle_notice = cp437("   Mélange des Noms ...   ");
// Copies two of the strings above, so it must stay below them: globals of one source file are set
// up in the order they are written. The right and wrong notices are left out because
// seen_questions takes them separately.
const std::vector<std::string> other_notices = {cp437("   Abandonner ce Test ?   "), shuffle_notice,
                                                finished_notice};

// Sets the subject and the length but not the question order, which the shuffle of run_test has to
// produce. Tests of the shuffle alone call shuffle_entries directly.
class TestRun : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        fill_fixture_lesson();
        test_state().test_subject = 3;
        test_state().question_count = 75;
    }

    // Runs the test; the result of run_test goes to *result.
    static int run(int* result) {
        return on_screen([result] {
            draw_backdrop();
            *result = run_test();
        });
    }

    static std::vector<SeenQuestion> questions(const ScreenLog& log) {
        return seen_questions(log, right_notice, wrong_notice, other_notices);
    }

    static int clicks_started() {
        int started = 0;
        for (const SpeakerEvent& event : scripted_speaker()) {
            // The silence that ends a sound is logged with frequency 0 and skipped. Any tone
            // counts, not just clicks, so this suits runs where nothing else sounds.
            started += event.frequency != 0;
        }
        return started;
    }
};

bool is_lesson_order() {
    for (int p = 0; p <= 150; ++p) {
        if (test_state().question_order[p] != p) {
            return false;
        }
    }
    return true;
}

bool is_permutation_keeping_the_header() {
    // The range takes in positions 1 to 150. If it holds 150 different numbers, the lowest 1 and
    // the highest 150, then each entry appears exactly once: none is lost or doubled by the swaps.
    // Position 0 is checked apart, as it must not move.
    std::set<int> lines(test_state().question_order + 1, test_state().question_order + 151);
    return test_state().question_order[0] == 0 && lines.size() == 150 && *lines.begin() == 1 &&
           *lines.rbegin() == 150;
}

TEST_F(TestRun, ShuffleSwapsAsOftenAsThePauseFactorSays) {
    struct Case {
        int factor;
        int swaps;
    };
    // The number of swaps is 1000 times the factor, plus one: 0 gives 1, 1 gives 1001 and 5 gives
    // 5001. Even factor 0 therefore changes the order, as the last check of the loop requires.
    for (const Case c : {Case{0, 1}, Case{1, 1001}, Case{5, 5001}}) {
        scripted_reset();
        set_pause_factor(c.factor);
        on_screen([] { shuffle_entries(); });
        // At factor 0 the clicks have no length and are not sounded.
        EXPECT_EQ(clicks_started(), c.factor == 0 ? 0 : c.swaps)
            << "one click a swap, factor " << c.factor;
        EXPECT_TRUE(is_permutation_keeping_the_header());
        EXPECT_FALSE(is_lesson_order());
    }
}

TEST_F(TestRun, ShuffleClicksLastOneToFourUnits) {
    set_pause_factor(5);
    on_screen([] { shuffle_entries(); });
    std::set<long long> lengths;
    const auto& events = scripted_speaker();
    // Events come in pairs, the start of a click and its end, hence the step of two. The asserts
    // stop the test if the pairs slip, since the lengths would then be pauses between clicks.
    for (size_t k = 0; k + 1 < events.size(); k += 2) {
        ASSERT_NE(events[k].frequency, 0);
        ASSERT_EQ(events[k + 1].frequency, 0);
        lengths.insert(events[k + 1].at_us - events[k].at_us);
    }
    // A unit is pause_factor polls of 200 microseconds.
    EXPECT_EQ(lengths, (std::set<long long>{1000, 2000, 3000, 4000}));
}

TEST_F(TestRun, ShuffleCanMoveEveryEntry) {
    bool moved[151] = {};
    // In one shuffle an entry may end up where it began by chance, so the moves of three different
    // seconds are gathered before each position is judged.
    for (long seconds : {100L, 2000L, 30000L}) {
        scripted_reset();
        scripted_set_seconds(seconds);
        on_screen([] { shuffle_entries(); });
        ASSERT_TRUE(is_permutation_keeping_the_header());
        for (int p = 1; p <= 150; ++p) {
            moved[p] = moved[p] || test_state().question_order[p] != p;
        }
    }
    for (int p = 1; p <= 150; ++p) {
        EXPECT_TRUE(moved[p]) << p;
    }
}

// Two pupils whose shuffles start in the same second, on one machine (another process) or a
// microsecond apart: orders of their own, from the first position on.
TEST_F(TestRun, ShufflesStartedInTheSameSecondGiveOrdersOfTheirOwn) {
    struct Run {
        unsigned long long run_value;
        long fine_time_ns;
    };
    std::set<std::vector<int>> orders;
    std::set<int> first_lines;
    for (const Run run : {Run{0, 0}, Run{1, 0}, Run{2, 0}, Run{0, 1000}, Run{0, 2000},
                          Run{0x5EED0000ULL << 32, 0}}) {
        scripted_reset();
        scripted_set_seconds(4321);
        scripted_set_run_value(run.run_value);
        scripted_set_fine_time_ns(run.fine_time_ns);
        on_screen([] { shuffle_entries(); });
        const int* order = test_state().question_order;
        orders.insert(std::vector<int>(order + 1, order + 151));
        first_lines.insert(order[1]);
    }
    EXPECT_EQ(orders.size(), 6u);
    EXPECT_GE(first_lines.size(), 5u) << "the first question too, but for a chance match";
}

TEST_F(TestRun, ShuffleShowsTheSwapsThenGivesThePupilsNamesBack) {
    set_pause_factor(1);
    test_state().test_subject = 2;
    ScreenLog log;
    on_screen([] {
        draw_backdrop();
        shuffle_entries();
    });
    // Factor 1 makes 1001 swaps, so this many shots means the swaps are shown one by one as they
    // happen.
    ASSERT_GT(log.shots().size(), 1000u);
    std::set<std::string> pen_spans;
    std::set<std::string> real_spans;
    for (int entry = 1; entry <= 150; ++entry) {
        // The names are padded or cut to 16 characters, the width read from the screen, so that a
        // shorter name cannot match with remains of a longer one behind it.
        pen_spans.insert((fixture_pen_name(entry) + std::string(16, ' ')).substr(0, 16));
        real_spans.insert((fixture_real_name(entry) + std::string(16, ' ')).substr(0, 16));
    }
    for (size_t k = 0; k < 20; ++k) {
        const ScreenShot& shot = log.shots()[k];
        EXPECT_TRUE(pen_spans.count(shot.text(18, 9, 16))) << shot.text(18);
        EXPECT_TRUE(real_spans.count(shot.text(18, 55, 16))) << shot.text(18);
        EXPECT_EQ(shot.attribute(18, 9), attr_text());
        EXPECT_EQ(boxed_text(shot, 6), "Test des: Pseudonymes en: 75 Questions");
        EXPECT_EQ(notice_row(shot), shuffle_notice);
        EXPECT_EQ(shot.attribute(12, 30), attr_alert());
        EXPECT_EQ(trimmed(shot.text(0)), cp437("Appuyer sur Échappe pour Annuler"));
        EXPECT_EQ(trimmed(shot.text(24)), "Patience !");
    }
    // The labels come back at columns 9 and 55, where the swapped names were drawn, so the shuffle
    // has to restore them itself.
    EXPECT_EQ(row(18, 9, 4), "Nom:");
    EXPECT_EQ(row(18, 55, 7), cp437("Prénom:"));
    EXPECT_EQ(row(0), std::string(80, ' '));
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(row(12, 26, 1), "2") << "the answer box is back";
    EXPECT_EQ(row(12, 28, 26), std::string(26, ' '));
}

TEST_F(TestRun, EscapeWaitingBeforeTheShuffleKeepsLessonOrder) {
    // Ins then ends the test at once, with full marks and no Score screen.
    for (int count : {75, 150}) {
        scripted_reset();
        test_state().question_count = count;
        test_state().test_subject = 2;
        scripted_key(27);
        scripted_extended(scan_insert);
        int result = -9;
        EXPECT_EQ(run(&result), -2) << "nothing waits after Ins";
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(is_lesson_order());
        EXPECT_EQ(test_state().score, count);
        EXPECT_EQ(test_state().questions_asked, 1);
        EXPECT_EQ(clicks_started(), 1)
            << "only the click of Ins: no swap, and the shuffle reads Escape without one";
        const ScreenShot last = current_screen();
        EXPECT_EQ(boxed_text(last, 6), "Le Pseudonyme d'Auteur Vrai 001 est:") << screen_dump();
        // Full marks that no answer earned are no score for a record kept elsewhere, but one
        // that a score sheet would hold.
        EXPECT_EQ(scripted_progress(),
                  (std::vector<std::string>{"started 2 " + std::to_string(count), "score unsaved",
                                            "ended"}));
    }
}

struct ExamShuffleCase {
    const char* what;
    int factor;
    long long escape_at_us; // -1: no Escape
    int clicks;             // -1: some, fewer than the swaps
};

// Entries still at their place in the Lesson's order: one or so in a whole shuffle, 148 after
// one swap.
int entries_in_place() {
    int in_place = 0;
    for (int p = 1; p <= 150; ++p) {
        in_place += test_state().question_order[p] == p;
    }
    return in_place;
}

// In a teacher's exam, Escape and pause factor 0 cut the shuffle's display short but never the
// shuffle: the swaps left are made unseen and unheard, as many as the start's pause factor makes.
TEST_F(TestRun, AnExamIsAlwaysShuffledWhole) {
    use_class_settings("examen = oui\n");
    const ExamShuffleCase cases[] = {
        {"Escape at once", 5, 0, 0},        {"Escape part way", 5, 100000, -1},
        {"pause factor 0", 0, -1, 0},       {"pause factor 1", 1, -1, 1001},
        {"pause factor 10", 10, -1, 10001},
    };
    for (const ExamShuffleCase& c : cases) {
        SCOPED_TRACE(c.what);
        scripted_reset();
        set_pause_factor(c.factor);
        if (c.escape_at_us == 0) {
            scripted_key(27);
        } else if (c.escape_at_us > 0) {
            scripted_key_at(c.escape_at_us, 27);
        }
        on_screen([] { shuffle_entries(); });
        EXPECT_TRUE(is_permutation_keeping_the_header());
        EXPECT_LE(entries_in_place(), 8);
        if (c.clicks >= 0) {
            EXPECT_EQ(clicks_started(), c.clicks);
        } else {
            EXPECT_GT(clicks_started(), 0);
            EXPECT_LT(clicks_started(), 1000);
        }
        EXPECT_EQ(scripted_keys_left(), 0);
        EXPECT_EQ(row(12, 26, 1), "2") << "the answer box is back";
    }
}

TEST_F(TestRun, KeysTypedDuringTheShuffleAreSwallowed) {
    set_pause_factor(1);
    // Both keys fall inside the shuffle: at factor 1 a click lasts at least 200 microseconds, so
    // 1001 swaps take over 200000, and these come at 2000 and 3000. Ins waits until 30 s, long
    // after it.
    scripted_key_at(2000, '1');
    scripted_key_at(3000, '2');
    scripted_extended_at(30000000, scan_insert);
    int result = -9;
    EXPECT_EQ(run(&result), -2);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(test_state().questions_asked, 1) << "neither key answered a question";
    EXPECT_FALSE(is_lesson_order()) << "other keys do not stop the shuffle";
}

TEST_F(TestRun, WholeShortRunAsksEveryPositionInShuffledOrder) {
    test_state().question_count = 6;
    set_pause_factor(1);
    scripted_set_seconds(4321);
    // Answers given: 1, 2 by F8, 3 after F6, 2 by Enter after F10, 3 by Enter on F9, 1 by F7.
    const int given[6] = {1, 2, 3, 2, 3, 1};
    scripted_key_at(30000000, '1');
    scripted_extended(scan_f6 + 2);
    scripted_extended(scan_f6);
    scripted_key(' ');
    scripted_key('3');
    scripted_extended(scan_f10);
    scripted_key(' ');
    scripted_key(13);
    scripted_extended(scan_right);
    scripted_key(13);
    scripted_extended(scan_f6 + 1);
    scripted_key(' ');
    scripted_key(' ');
    ScreenLog log;
    int result = -9;
    ASSERT_EQ(run(&result), -2) << screen_dump();
    ASSERT_TRUE(is_permutation_keeping_the_header());
    ASSERT_FALSE(is_lesson_order());

    const std::vector<SeenQuestion> seen = questions(log);
    ASSERT_EQ(seen.size(), 6u);
    int rights = 0;
    for (int p = 1; p <= 6; ++p) {
        const SeenQuestion& q = seen[p - 1];
        const int entry = test_state().question_order[p];
        const std::string article = entry % 2 == 1 ? "de " : "d'";
        EXPECT_EQ(q.sentence, "Le Vrai Nom " + article + fixture_pen_name(entry) + " est:") << p;
        int matches = 0;
        for (const std::string& answer : q.answers) {
            matches += answer == fixture_real_name(entry);
        }
        EXPECT_EQ(matches, 1) << p;
        EXPECT_EQ(q.right, q.answers[given[p - 1] - 1] == fixture_real_name(entry)) << p;
        rights += q.right;
    }
    EXPECT_EQ(test_state().score, rights);
    EXPECT_EQ(test_state().questions_asked, 6);
    EXPECT_EQ(result, seen[5].right ? 1 : -1);

    // F6 at the third question, F10 at the fourth.
    EXPECT_TRUE(log.any([](const ScreenShot& s) { return s.text(18, 14, 11) == "  3 sur   6"; }));
    int rights_before_fourth = seen[0].right + seen[1].right + seen[2].right;
    const std::string score_so_far = "Score:  " + std::to_string(rights_before_fourth) + " Points";
    EXPECT_TRUE(log.any([&](const ScreenShot& s) { return s.text(18, 55, 16) == score_so_far; }));

    // The end: the notice under the heading, then the Score screen over the title screen.
    EXPECT_TRUE(log.any([](const ScreenShot& s) {
        return notice_row(s) == finished_notice && s.attribute(12, 30) == attr_alert() &&
               boxed_text(s, 6) == "Test des: Vrais Noms en: 6 Questions";
    }));
    const ScreenShot last = current_screen();
    EXPECT_EQ(boxed_text(last, 12),
              "Score: " + std::to_string(rights) + " points sur 6, Hyper Nul !");
    EXPECT_EQ(row(6, 9, 7), "KORVANE") << "the plain title screen";
    // What the progress service heard: each answer with the right one, the score as soon as
    // it is reached (before the pupil has seen it) and that no sheet holds it yet, the end once
    // it is dismissed.
    const std::vector<std::string>& told = scripted_progress();
    ASSERT_EQ(told.size(), 10u);
    EXPECT_EQ(told[0], "started 3 6");
    std::vector<long> latencies;
    for (int p = 1; p <= 6; ++p) {
        const int entry = test_state().question_order[p];
        const std::string head =
            "answered 3 " + std::to_string(entry) + " " + fixture_pen_name(entry) + " / " +
            seen[p - 1].answers[given[p - 1] - 1] + " / " + fixture_real_name(entry) +
            (seen[p - 1].right ? " right " : " wrong ");
        ASSERT_EQ(told[p].substr(0, head.size()), head) << p;
        latencies.push_back(std::stol(told[p].substr(head.size())));
    }
    // The first answer was typed 30 s in, a few seconds after the shuffle; the others came as
    // soon as their questions were drawn, or after a look at the count or the score.
    EXPECT_GT(latencies[0], 25000);
    EXPECT_LT(latencies[0], 30000);
    for (size_t k = 1; k < latencies.size(); ++k) {
        EXPECT_LT(latencies[k], 2000) << k;
    }
    EXPECT_EQ(told[7], "scored " + std::to_string(rights) + " 6 0 failed");
    EXPECT_EQ(told[8], "score unsaved");
    EXPECT_EQ(told[9], "ended") << "the test ends once its score is dismissed";
}

TEST_F(TestRun, AbandonConfirmedLeavesNoScore) {
    for (int leave : {27, 256 + scan_f5}) {
        scripted_reset();
        test_state().score = 42;
        scripted_key(27);
        if (leave == 27) {
            scripted_key(27);
        } else {
            scripted_extended(scan_f5);
        }
        scripted_key('O');
        ScreenLog log;
        int result = -9;
        EXPECT_EQ(run(&result), -2) << "no end-of-test wait";
        EXPECT_EQ(result, 0);
        EXPECT_EQ(test_state().score, -1);
        EXPECT_FALSE(log.any([](const ScreenShot& s) { return notice_row(s) == finished_notice; }));
        // The score of an earlier test is gone with it: none is left to be saved.
        EXPECT_EQ(scripted_progress(),
                  (std::vector<std::string>{"started 3 75", "no score unsaved", "ended"}));
    }
}

TEST_F(TestRun, DelEndsThroughTheEndOfTestSequence) {
    scripted_key(27);
    scripted_key('1');
    scripted_extended(scan_delete);
    scripted_key(' ');
    scripted_key(' ');
    ScreenLog log;
    int result = -9;
    ASSERT_EQ(run(&result), -2);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(test_state().questions_asked, 2);
    EXPECT_EQ(test_state().current_question, 2);
    const std::vector<SeenQuestion> seen = questions(log);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(test_state().score, seen[0].right ? 1 : 0);
    EXPECT_TRUE(log.any([](const ScreenShot& s) {
        return notice_row(s) == finished_notice &&
               boxed_text(s, 6) == "Test des: Vrais Noms en: 75 Questions";
    }));
    const ScreenShot last = current_screen();
    EXPECT_EQ(boxed_text(last, 12),
              "Score: " + std::to_string(test_state().score) + " points sur 75, Hyper Nul !");
    // The score so far, out of the whole test's length, as the Score screen shows it.
    const std::vector<std::string>& told = scripted_progress();
    ASSERT_EQ(told.size(), 5u);
    EXPECT_EQ(told[1].substr(0, 9), "answered ");
    EXPECT_EQ(told[2], "scored " + std::to_string(test_state().score) + " 75 0 failed");
    EXPECT_EQ(told[3], "score unsaved");
    EXPECT_EQ(told[4], "ended");
}

} // namespace
