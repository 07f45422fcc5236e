// The question screen: the draws, the sentence and its name fields, the keys, the notices.
#include "console/display_mode.h"
#include "console/random.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/attention.h"
#include "quiz/question.h"
#include "quiz/test_run.h"
#include "quiz_support.h"
#include "shell/main_menu.h"
#include "support/scenario.h"
#include "ui/answer_box.h"
#include "ui/data_files.h"
#include "ui/key_bars.h"
#include "ui/title_screen.h"

#include <cstring>
#include <set>
#include <span>
#include <string>

namespace {

using Keys = std::vector<int>; // a byte, or 256 + a scan code
// A typed byte is at most 255, so the offset lets both kinds of key share one list. The redraw
// test takes the 256 off again before it scripts a key.
constexpr int ext(int scan) {
    return 256 + scan;
}

const char help_title[] = "Aide des Tests";

// A row of the key tables. With a nonzero answer the result field is not read: the expected result
// is worked out from the slot that held the right name.
struct AnswerKeyCase {
    const char* what;
    Keys keys;
    int answer; // 1-3: the result depends on the right slot; 0: result below
    int result;
    // Speaker events of frequency 41, which the tables expect once for a refused key and not at
    // all for F1.
    int buzzes;
    int helps;
};

// Runs the question screen over a made-up lesson. The tests script keys and clock, run the
// question through ask, then read the final screen, the speaker events and question_on_screen(),
// which still holds the choices after the question has returned.
class Question : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        fill_fixture_lesson();
        std::strcpy(data_files().help_lines[60], help_title);
        TestState& test = test_state();
        // The order is the identity, so position p is lesson entry p. Tests rely on this when they
        // compare wrong_pos_1 with a question number or look up the fixture name for a position.
        for (int p = 0; p <= 150; ++p) {
            test.question_order[p] = p;
        }
        test.test_subject = 3;
        test.question_count = 75;
        test.current_question = 5;
        test.questions_asked = 5;
        test.score = 2;
    }

    // The question on the test's title screen; its result goes to *result.
    static int ask(int* result) {
        // The value given back is on_screen's: the tests expect -2 when ask_question has returned
        // and 11 after Ctrl-End. That is why the question's own result goes out through the
        // pointer.
        return on_screen([result] {
            draw_backdrop();
            draw_title_screen(title_test);
            *result = ask_question();
        });
    }

    // A tone leaves two events, its start and its end, and the frequency is carried by the start.
    // One tone therefore counts as 1.
    static int count_frequency(int frequency) {
        int count = 0;
        for (const SpeakerEvent& event : scripted_speaker()) {
            count += event.frequency == frequency;
        }
        return count;
    }

    // Rows 6 and 11-13 as text: the sentence and the three answers.
    static std::string question_rows(const ScreenShot& shot) {
        return shot.text(6) + shot.text(11) + shot.text(12) + shot.text(13);
    }

    // Each case's keys typed at a question from the start: what the question returns, its
    // notice and tone where it was answered, the buzzes and the help pages shown.
    static void check_answer_keys(std::span<const AnswerKeyCase> cases) {
        for (const AnswerKeyCase& c : cases) {
            // Starts the case without the keys and speaker events of the one before, since the
            // counts below are per case.
            scripted_reset();
            type_keys(c.keys);
            ScreenLog log;
            // No case expects -9, so a question that returns without giving a result fails the
            // check.
            int result = -9;
            EXPECT_EQ(ask(&result), -2) << c.what;
            SCOPED_TRACE(c.what);
            // A key left over would mean that the question ended before it had taken the whole
            // list, even if its result happened to match.
            EXPECT_EQ(scripted_keys_left(), 0);
            if (c.answer == 0) {
                EXPECT_EQ(result, c.result);
            } else {
                // The slots are drawn, so whether a key was right is known only afterwards.
                // Answers count from 1 and slots from 0: with right_slot 1, the key 2 gives 2 - 1
                // == 1 and must return 1, while 1 and 3 must return -1.
                const bool right = c.answer - 1 == question_on_screen().right_slot;
                EXPECT_EQ(result, right ? 1 : -1);
                // The notice is still in place once the question has returned, so the final screen
                // is enough to check its text and colour.
                EXPECT_EQ(row(12, 28, 26), cp437(right ? "     Bonne Réponse !      "
                                                       : "     Réponse Fausse !     "));
                EXPECT_EQ(scripted_attr(12, 30), right ? attr_text() : attr_key());
                EXPECT_EQ(count_frequency(right ? 495 : 264), 1);
            }
            EXPECT_EQ(count_frequency(41), c.buzzes);
            int helps = 0;
            for (const ScreenShot& shot : log.shots()) {
                // Help is gone by the end of the question, so it has to be counted in the logged
                // screens rather than read from the last one.
                helps += trimmed(shot.text(5, 8, 65)) == help_title;
            }
            EXPECT_EQ(helps, c.helps);
        }
    }
};

// Sweeps 3000 seconds for four questions, 12,000 draws, because the choices depend on the clock.
// The two sets gather what was seen, to show that the whole range is reached as well as respected.
TEST_F(Question, ChoicesFollowTheirRules) {
    const QuestionOnScreen& shown = question_on_screen();
    std::set<int> wrong_positions;
    std::set<int> right_slots;
    // Questions 1 and 150 stand at the ends of the range, where stepping around the right entry
    // could most easily leave 1 to 150.
    for (int question : {1, 2, 75, 150}) {
        test_state().current_question = question;
        for (long seconds = 0; seconds < 3000; ++seconds) {
            scripted_set_seconds(seconds);
            choose_answers();
            ASSERT_GE(shown.wrong_pos_1, 1);
            ASSERT_LE(shown.wrong_pos_1, 150);
            ASSERT_GE(shown.wrong_pos_2, 1);
            ASSERT_LE(shown.wrong_pos_2, 150);
            ASSERT_NE(shown.wrong_pos_1, question) << seconds;
            ASSERT_NE(shown.wrong_pos_2, question) << seconds;
            ASSERT_NE(shown.wrong_pos_1, shown.wrong_pos_2) << seconds;
            // A set drops duplicates, so equality with {0, 1, 2} proves that the three answers
            // take three different slots.
            ASSERT_EQ(std::set<int>({shown.right_slot, shown.wrong_slot_1, shown.wrong_slot_2}),
                      std::set<int>({0, 1, 2}))
                << seconds;
            wrong_positions.insert(shown.wrong_pos_1);
            wrong_positions.insert(shown.wrong_pos_2);
            right_slots.insert(shown.right_slot);
        }
    }
    // Several questions are needed for this: an entry cannot be a wrong answer to itself, so
    // position 1, for example, can come only from the draws for 2, 75 and 150.
    EXPECT_EQ(wrong_positions.size(), 150u) << "every entry, the last one too, can be offered";
    EXPECT_EQ(right_slots.size(), 3u);
}

TEST_F(Question, TheSameMomentGivesTheSameChoices) {
    const QuestionOnScreen& shown = question_on_screen();
    scripted_set_seconds(777);
    choose_answers();
    const int first[5] = {shown.wrong_pos_1, shown.wrong_pos_2, shown.right_slot,
                          shown.wrong_slot_1, shown.wrong_slot_2};
    // Moves the shared random sequence on. Equal choices afterwards show that choose_answers
    // starts from the moment and does not carry on from wherever the sequence stands.
    for (int i = 0; i < 50; ++i) {
        random_below(1000);
    }
    choose_answers();
    const int second[5] = {shown.wrong_pos_1, shown.wrong_pos_2, shown.right_slot,
                           shown.wrong_slot_1, shown.wrong_slot_2};
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
}

// Subject 3 shows the pen name and asks for the real one; subject 2 does the reverse. The article
// that counts is that of the name shown, and the last field is what question_name must hold.
struct SentenceCase {
    int subject;
    const char* pen;
    const char* real;
    char pen_article;
    char real_article;
    const char* sentence;
    const char* name;
};

// An article of 'E' gives "de "; the others tried here, 'A', a blank, 0 and a small 'e', give
// "d'". A name of 42 characters is cut to its first 27, in the sentence and in question_name
// alike.
TEST_F(Question, ArticleRuleAndNameFields) {
    const SentenceCase cases[] = {
        {3, "Emile", "Paul Martin", 'E', 'A', "Le Vrai Nom de Emile est:", "Emile"},
        {3, "Anatole", "Jacques Thibault", 'A', 'E', "Le Vrai Nom d'Anatole est:", "Anatole"},
        {3, "Ovide", "Publius", ' ', 'E', "Le Vrai Nom d'Ovide est:", "Ovide"},
        {3, "Ovide", "Publius", 0, 'E', "Le Vrai Nom d'Ovide est:", "Ovide"},
        {3, "Ovide", "Publius", 'e', 'E', "Le Vrai Nom d'Ovide est:", "Ovide"},
        {2, "Vercors", "Jean Bruller", 'A', 'E',
         "Le Pseudonyme de Jean Bruller est:", "Jean Bruller"},
        {2, "Orwell", "Eric Blair", 'E', 'A', "Le Pseudonyme d'Eric Blair est:", "Eric Blair"},
        {2, "X", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop", 'E', 'A',
         "Le Pseudonyme d'ABCDEFGHIJKLMNOPQRSTUVWXYZa est:", "ABCDEFGHIJKLMNOPQRSTUVWXYZa"},
        // An empty name after a long one: nothing of the name before is left over.
        {3, "", "Personne", 'A', 'E', "Le Vrai Nom d' est:", ""},
    };
    for (const SentenceCase& c : cases) {
        // Entry 1 is rewritten for each case and asked as question 1, which the identity order
        // from SetUp makes the same entry.
        put_lesson_entry(1, c.pen, c.real, c.pen_article, c.real_article);
        test_state().test_subject = c.subject;
        test_state().current_question = 1;
        on_screen([] {
            draw_backdrop();
            draw_question_line();
        });
        const std::string sentence = c.sentence;
        const int length = static_cast<int>(sentence.size());
        // The sentence is centred on column 40 with the half rounded down. Ovide's 24 characters
        // start at 28 and end at 51, with a blank at 52 and the frame at 53; Emile's 25 also start
        // at 28, which puts the frame at 54.
        EXPECT_EQ(row(6, 40 - length / 2, length), sentence);
        EXPECT_EQ(scripted_attr(6, 40 - length / 2), attr_text());
        EXPECT_EQ(scripted_char(6, 40 - length / 2 - 2), 0xDB) << "boxed";
        // Of either length, a blank keeps the colon off the frame.
        EXPECT_EQ(scripted_char(6, 40 - length / 2 + length), ' ') << sentence;
        EXPECT_EQ(scripted_char(6, 40 - length / 2 + length + 1), 0xDB) << sentence;
        EXPECT_STREQ(question_on_screen().question_name, c.name);
    }
}

// The name given has 42 characters and the answer field has 27, columns 28 to 54. One character
// more would overwrite the frame at column 55.
TEST_F(Question, ARealNameWithoutItsEndTakesTwentySevenCharacters) {
    put_lesson_entry(7, "Court", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop", 'E', 'E');
    on_screen([] {
        draw_backdrop();
        draw_title_screen(title_test);
        put_answer(0, 7, 28);
        // The subject decides which name put_answer writes: the real name on row 11 under subject
        // 3, then the pen name of the same entry on row 12.
        test_state().test_subject = 2;
        put_answer(1, 7, 28);
    });
    EXPECT_EQ(row(11, 28, 27), "ABCDEFGHIJKLMNOPQRSTUVWXYZa");
    EXPECT_EQ(scripted_attr(11, 28), attr_key());
    EXPECT_EQ(scripted_char(11, 55), 0xDB) << "the answer box's frame is untouched";
    EXPECT_EQ(row(12, 28, 5), "Court");
    // "Court" fills columns 28 to 32, so column 33 must keep the colour of the empty box.
    EXPECT_EQ(scripted_attr(12, 33), attr_frame()) << "the 0xFE end is not written";
}

// The selection starts on the second answer: Enter alone answers 2, Left then Enter 1, Right then
// Enter 3, and Up and Down leave it where it is. Without an answer, Ins returns 2, Del 3 and a
// confirmed abandon 0. In the last case five keys are refused, and the blank after each closes the
// help page it opened.
TEST_F(Question, KeysOfTheQuestionScreen) {
    const AnswerKeyCase cases[] = {
        {"digit 1", {'1'}, 1, 0, 0, 0},
        {"digit 2", {'2'}, 2, 0, 0, 0},
        {"digit 3", {'3'}, 3, 0, 0, 0},
        {"F7", {ext(scan_f6 + 1)}, 1, 0, 0, 0},
        {"F8", {ext(scan_f6 + 2)}, 2, 0, 0, 0},
        {"F9", {ext(scan_f6 + 3)}, 3, 0, 0, 0},
        {"Enter at once", {13}, 2, 0, 0, 0},
        {"Enter after Right", {ext(scan_right), 13}, 3, 0, 0, 0},
        {"Enter after Left", {ext(scan_left), 13}, 1, 0, 0, 0},
        {"Enter after Up and Down", {ext(scan_up), ext(scan_down), 13}, 2, 0, 0, 0},
        {"Enter on Le 1er from End",
         {ext(scan_end), ext(scan_left), ext(scan_left), ext(scan_left), 13},
         1,
         0,
         0,
         0},
        {"Ins", {ext(scan_insert)}, 0, 2, 0, 0},
        {"Del", {ext(scan_delete)}, 0, 3, 0, 0},
        {"Escape, then O", {27, 'O'}, 0, 0, 0, 0},
        {"F5, then o", {ext(scan_f5), 'o'}, 0, 0, 0, 0},
        {"Enter on Retour",
         {ext(scan_page_up), ext(scan_right), ext(scan_right), 13, 'O'},
         0,
         0,
         0,
         0},
        {"F1", {ext(scan_f1), ' ', '3'}, 3, 0, 0, 1},
        {"rejected keys",
         {' ', ' ', '+', ' ', '0', ' ', 'x', ' ', ext(0x85), ' ', '1'},
         1,
         0,
         5,
         5},
    };
    check_answer_keys(cases);
}

// A teacher's exam refuses Ins (full marks without an answer) as any key the screen does not
// take; Del still ends the test with the score so far.
TEST_F(Question, AnExamRefusesIns) {
    // The settings must be in force before the questions are asked, and they hold for the whole
    // table.
    use_class_settings("examen = oui\n");
    // Outside an exam Ins returns 2 at once. Here it costs a buzz and a help page, which the blank
    // closes, and the question goes on to take the digit.
    const AnswerKeyCase cases[] = {
        {"Ins", {ext(scan_insert), ' ', '1'}, 1, 0, 1, 1},
        {"Ins twice", {ext(scan_insert), ' ', ext(scan_insert), ' ', '3'}, 3, 0, 2, 2},
        {"Del", {ext(scan_delete)}, 0, 3, 0, 0},
    };
    check_answer_keys(cases);
}

struct RightNameCase {
    const char* what;
    const char* settings; // KORVANE.INI
    bool wrong;           // the answer given
    std::string real_name;
    // An empty text means that the row must stay blank during the tone.
    const char* under; // row 13, columns 28-54, while the notice's tone plays
};

// Where the teacher asks for it, a wrong answer's notice shows the right name under "Réponse
// Fausse !" for as long as its tone plays, and the pupil's attention takes it in; the row is
// blank again before the next question is drawn.
TEST_F(Question, AWrongAnswerShowsTheRightNameWhereTheClassAsksForIt) {
    // Fills columns 28 to 54 exactly, leaving no blanks around it; the 15 characters of the
    // shorter name stand between 5 blanks and 7.
    const std::string long_name(27, 'L');
    const RightNameCase cases[] = {
        {"wrong, shown", "bonne_reponse = oui\n", true, "Auteur Vrai 005",
         "     Auteur Vrai 005       "},
        {"wrong, 27 characters", "bonne_reponse = oui\n", true, long_name, long_name.c_str()},
        {"right", "bonne_reponse = oui\n", false, "Auteur Vrai 005", ""},
        {"wrong, not asked for", "bonne_reponse = non\n", true, "Auteur Vrai 005", ""},
    };
    for (const RightNameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a fresh program, so that the class settings of one do not reach the
        // next.
        TearDown();
        SetUp();
        use_class_settings(c.settings);
        put_lesson_entry(5, fixture_pen_name(5), c.real_name, 'E', 'A');
        int given = 0;
        scripted_run([&] {
            // Draws the choices ahead of the question to learn which key to type. ask_question
            // then draws the same ones, as the scripted moment has not changed.
            choose_answers();
            // With right_slot 2, a right answer is 2 % 3 + 1 = 3 and a wrong one (2 + 1) % 3 + 1 =
            // 1. The remainder wraps the slot after the last back to the first.
            given = (question_on_screen().right_slot + (c.wrong ? 1 : 0)) % 3 + 1;
        });
        type_keys({'0' + given});
        std::string under;
        Attention attention = {};
        bool notice_shown_alone = false; // before the name was
        const std::string notice = cp437("     Réponse Fausse !     ");
        // Looks at the screen whenever the program waits, since the name is gone by the time the
        // question returns.
        scripted_set_wait_hook([&] {
            const bool lower_row_blank = row(13, 28, 27) == std::string(27, ' ');
            // The test for an empty under limits this to the time before the tone. Once the tone
            // has sounded, under holds 27 characters, blanks included, so the row cleared
            // afterwards cannot pass for the notice standing alone.
            if (row(12, 28, 26) == notice && lower_row_blank && under.empty()) {
                notice_shown_alone = true;
            }
            if (scripted_speaker_on()) {
                under = row(13, 28, 27);
                attention = attention_now();
            }
        });
        int result = -9;
        ask(&result);
        EXPECT_EQ(result, c.wrong ? -1 : 1);
        const bool shown = c.under[0] != 0;
        EXPECT_EQ(under, shown ? std::string(c.under) : std::string(27, ' '));
        EXPECT_EQ(attention.kind, attention_notice);
        EXPECT_EQ(attention.row, 12);
        if (shown) {
            // A reader that speaks what changes hears the name as new, even where it stood on
            // the row already as the third answer: the notice reaches the screen first alone.
            EXPECT_TRUE(notice_shown_alone);
            EXPECT_EQ(scripted_attr(13, 33), attr_key());
            EXPECT_EQ(attention.also_top, 13);
            EXPECT_EQ(attention.also_bottom, 13);
            EXPECT_EQ(attention.also_left, 28);
            EXPECT_EQ(attention.also_right, 54);
        } else {
            // A bottom above the top is an empty range: no second area is announced when no name
            // is shown.
            EXPECT_LT(attention.also_bottom, attention.also_top);
        }
        EXPECT_EQ(row(13, 28, 27), std::string(27, ' ')) << "gone after the tone";
        EXPECT_EQ(scripted_attr(13, 54), attr_frame());
    }
}

TEST_F(Question, CtrlEndQuits) {
    scripted_extended(scan_ctrl_end);
    int result = -9;
    EXPECT_EQ(ask(&result), 11);
}

// Reads the first logged screen, because by the end the notice for the key 1 covers the answers.
// The slots and positions drawn then tell which fixture name belongs on each row.
TEST_F(Question, TheFirstDrawingShowsTheRightAnswerAmongTwoOthers) {
    test_state().current_question = 9;
    scripted_key('1');
    ScreenLog log;
    int result = -9;
    ask(&result);
    ASSERT_FALSE(log.shots().empty());
    const ScreenShot& shown = log.shots().front();
    EXPECT_EQ(boxed_text(shown, 6), "Le Vrai Nom de " + fixture_pen_name(9) + " est:");
    EXPECT_EQ(trimmed(shown.text(11 + question_on_screen().right_slot, 28, 27)),
              fixture_real_name(9));
    EXPECT_EQ(trimmed(shown.text(11 + question_on_screen().wrong_slot_1, 28, 27)),
              fixture_real_name(question_on_screen().wrong_pos_1));
    EXPECT_EQ(trimmed(shown.text(11 + question_on_screen().wrong_slot_2, 28, 27)),
              fixture_real_name(question_on_screen().wrong_pos_2));
    EXPECT_EQ(shown.attribute(11, 28), attr_key());
    // The question's bars, with " Le 2ème " selected.
    EXPECT_EQ(shown.text(24, 21, 8), " Le 1er ");
    EXPECT_EQ(shown.text(24, 37, 9), cp437(" Le 2ème "));
    EXPECT_EQ(shown.attribute(24, 38), attr_select());
    EXPECT_EQ(shown.attribute(24, 22), attr_text());
}

// Pupils who start a question in the same second: another moment within it, or another run at
// the same moment, draws choices of its own.
TEST_F(Question, TheSameSecondInAnotherMomentOrRunGivesOtherChoices) {
    const QuestionOnScreen& shown = question_on_screen();
    auto choices = [&] {
        choose_answers();
        return std::vector<int>{shown.wrong_pos_1, shown.wrong_pos_2, shown.right_slot,
                                shown.wrong_slot_1, shown.wrong_slot_2};
    };
    // The second stays fixed for the whole test, so differences can come only from the fine time
    // or the run value.
    scripted_set_seconds(777);
    std::set<std::vector<int>> by_moment;
    std::set<std::vector<int>> by_run;
    for (int k = 0; k < 20; ++k) {
        // One of the two values is held at 0 while the other changes, so each set shows the effect
        // of a single source. Twenty distinct entries mean that no two draws were alike.
        scripted_set_run_value(0);
        scripted_set_fine_time_ns(k * 1000); // a microsecond apart
        by_moment.insert(choices());
        scripted_set_fine_time_ns(0);
        scripted_set_run_value(static_cast<unsigned long long>(k) + 1);
        by_run.insert(choices());
    }
    EXPECT_EQ(by_moment.size(), 20u);
    EXPECT_EQ(by_run.size(), 20u);
}

struct RedrawCase {
    const char* what;
    Keys keys; // the first at once, the others a second and a half later
};

TEST_F(Question, RedrawsAndARefusedAbandonKeepTheAnswers) {
    // Seconds whose draws differ from those of the next second, so that a question drawn
    // afresh on a redraw would show.
    long seconds = 500;
    int right_slot_first = 0;
    // Looks for a second whose right slot and first wrong position both differ from those of the
    // next one, and stops at the first found.
    for (;; ++seconds) {
        scripted_set_seconds(seconds);
        choose_answers();
        const int slot = question_on_screen().right_slot;
        const int position = question_on_screen().wrong_pos_1;
        scripted_set_seconds(seconds + 1);
        choose_answers();
        if (slot != question_on_screen().right_slot &&
            position != question_on_screen().wrong_pos_1) {
            // question_on_screen() now holds the draw of the later second, so the slot to expect
            // is the one saved before the clock moved.
            right_slot_first = slot;
            break;
        }
    }
    const RedrawCase cases[] = {
        {"N at the abandon question", {27, 'N'}},
        {"n at the abandon question", {27, 'n'}},
        {"Escape at the abandon question", {27, 27}},
        {"F5 at the abandon question", {ext(scan_f5), ext(scan_f5)}},
        {"F3", {ext(scan_f3)}},
        {"L", {'L'}},
        {"F6", {ext(scan_f6), ' '}},
        {"F10", {ext(scan_f10), ' '}},
    };
    for (const RedrawCase& c : cases) {
        scripted_reset();
        // F3 and L change the palette, which would otherwise carry over into the cases after them.
        reset_display_mode_state();
        scripted_set_seconds(seconds);
        type_keys({c.keys[0]});
        // Later keys come from 1.5 seconds on, 0.1 apart, so a redraw they cause falls in the next
        // second. For Escape then N, the N comes at 1.5 s and Ins at 2.6 s.
        long long at = 1500000;
        for (size_t k = 1; k < c.keys.size(); ++k, at += 100000) {
            if (c.keys[k] >= 256) {
                scripted_extended_at(at, c.keys[k] - 256);
            } else {
                scripted_key_at(at, c.keys[k]);
            }
        }
        // Ins ends the question without an answer notice, so the last logged screen still shows
        // the sentence and the three answers.
        scripted_extended_at(at + 1000000, scan_insert);
        ScreenLog log;
        int result = -9;
        EXPECT_EQ(ask(&result), -2) << c.what;
        EXPECT_EQ(result, 2) << c.what;
        // With a single screen, front and back would be the same and the comparison below would
        // prove nothing.
        ASSERT_GE(log.shots().size(), 2u);
        EXPECT_EQ(question_rows(log.shots().front()), question_rows(log.shots().back())) << c.what;
        EXPECT_EQ(scripted_char(12, 26), '2') << c.what << ": the answer box is drawn again";
        EXPECT_EQ(question_on_screen().right_slot, right_slot_first) << c.what;
        EXPECT_GT(scripted_now_us(), 1500000) << "the redraw came in the next second";
    }
}

TEST_F(Question, TheAbandonQuestionShowsOverTheAnswers) {
    scripted_key(27);
    scripted_key('N');
    // Ends the question once N has brought it back; the abandon notice is then found among the
    // logged screens.
    scripted_key('2');
    ScreenLog log;
    int result = -9;
    ask(&result);
    EXPECT_TRUE(log.any([](const ScreenShot& s) {
        return notice_row(s) == cp437("   Abandonner ce Test ?   ") &&
               s.attribute(12, 31) == attr_key() &&
               trimmed(s.text(24)) ==
                   cp437("Appuyer sur O ou o pour OUI ou sur N ou n ou Échappe pour NON");
    }));
    EXPECT_EQ(count_frequency(41), 0) << "nothing buzzes";
}

// Ins comes last so that both keys act while the question is up. attr_key() is read after the
// change, so the final check holds only if the answers were drawn again in the new palette.
TEST_F(Question, F3AndLChangeThePalette) {
    scripted_extended(scan_f3);
    scripted_key('L');
    scripted_extended(scan_insert);
    ScreenLog log;
    int result = -9;
    ask(&result);
    EXPECT_EQ(ui_mode(), 1);
    EXPECT_EQ(attr_frame(), lcd_frame_attribute);
    EXPECT_EQ(scripted_attr(11, 28), attr_key());
}

struct ProgressCase {
    TestFigure figure;
    int asked;
    int count;
    int score;
    int column;
    const char* shown;
    // Numbers are set right in three cells. From column 14, 7 stands at 16, 42 starts at 15 and
    // 150 at 14; after "Score:" the cells are 61 to 63.
    int number_column; // first cell of the number
};

TEST_F(Question, ProgressFiguresAtTheirColumns) {
    const ProgressCase cases[] = {
        {figure_questions_asked, 7, 75, 0, 14, "  7 sur  75", 16},
        {figure_questions_asked, 42, 150, 0, 14, " 42 sur 150", 15},
        {figure_questions_asked, 150, 150, 0, 14, "150 sur 150", 14},
        {figure_score, 0, 75, 5, 55, "Score:  5 Points", 63},
        {figure_score, 0, 75, 42, 55, "Score: 42 Points", 62},
        {figure_score, 0, 150, 150, 55, "Score:150 Points", 61},
    };
    for (const ProgressCase& c : cases) {
        scripted_reset();
        test_state().questions_asked = c.asked;
        test_state().question_count = c.count;
        test_state().score = c.score;
        scripted_key(' ');
        const TestFigure figure = c.figure;
        EXPECT_EQ(on_screen([figure] {
                      draw_backdrop();
                      draw_title_screen(title_test);
                      show_progress(figure);
                  }),
                  -2);
        const std::string shown = c.shown;
        EXPECT_EQ(row(18, c.column, static_cast<int>(shown.size())), shown);
        EXPECT_EQ(scripted_attr(18, c.number_column), attr_key()) << c.shown;
        // Checks a cell of the wording, which keeps the text colour: four cells in is the "s" of
        // "sur", and the score line begins with its label.
        EXPECT_EQ(scripted_attr(18, c.column + (c.figure == figure_questions_asked ? 4 : 0)),
                  attr_text())
            << c.shown;
    }
}

struct NoticeCase {
    AnswerNotice notice;
    const char* text;
    int mode;
    int frequency; // 0: no tone
};

// Shows each notice alone and checks its three rows, its colour and its timing. In mode 10 the
// right and wrong notices make no sound.
TEST_F(Question, AnswerNotices) {
    const NoticeCase cases[] = {
        {notice_right, "     Bonne Réponse !      ", 11, 495},
        {notice_wrong, "     Réponse Fausse !     ", 11, 264},
        {notice_right, "     Bonne Réponse !      ", 10, 0},
        {notice_wrong, "     Réponse Fausse !     ", 10, 0},
        {notice_abandon, "   Abandonner ce Test ?   ", 11, 0},
        {notice_shuffling, "   Mélange des Noms ...   ", 11, 0},
        {notice_finished, "  Ce Test est Terminé !   ", 11, 0},
    };
    for (const NoticeCase& c : cases) {
        scripted_reset();
        set_ui_mode(c.mode);
        const AnswerNotice notice = c.notice;
        on_screen([notice] { show_answer_notice(notice); });
        const int attribute = notice == notice_right                               ? attr_text()
                              : notice == notice_wrong || notice == notice_abandon ? attr_key()
                                                                                   : attr_alert();
        EXPECT_EQ(row(12, 28, 26), cp437(c.text));
        EXPECT_EQ(row(11, 28, 26), std::string(26, ' '));
        EXPECT_EQ(row(13, 28, 26), std::string(26, ' '));
        // Columns 28 and 53 are the two ends of the 26 cells, so the colour must cover the blank
        // rows above and below the text too.
        for (int r = 11; r <= 13; ++r) {
            EXPECT_EQ(scripted_attr(r, 28), attribute);
            EXPECT_EQ(scripted_attr(r, 53), attribute);
        }
        // True for the right and wrong notices even in mode 10, where nothing sounds: they hold
        // the screen for the same 500,000 microseconds. The other notices return with the clock
        // still at 0.
        const bool tone_played = notice == notice_right || notice == notice_wrong;
        if (c.frequency != 0) {
            // Exactly one tone: its start, then its end half a second later.
            ASSERT_EQ(scripted_speaker().size(), 2u);
            EXPECT_EQ(scripted_speaker()[0].frequency, c.frequency);
            EXPECT_EQ(scripted_speaker()[1].at_us - scripted_speaker()[0].at_us, 500000)
                << "500 units of five polls";
        } else {
            EXPECT_TRUE(scripted_speaker().empty());
            EXPECT_EQ(scripted_now_us(), tone_played ? 500000 : 0) << "the quiet pause";
        }
    }
}

} // namespace
