// Choosing a test: the subject step, the length step, and the keys of both.
#include "console/display_mode.h"
#include "console/sounds.h"
#include "quiz/test_run.h"
#include "quiz/test_selection.h"
#include "quiz_support.h"
#include "shell/program_state.h"
#include "support/scenario.h"
#include "ui/key_bars.h"

#include <string>
#include <vector>

namespace {

class TestSelection : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        fill_fixture_lesson();
        // A one-swap shuffle: a test that starts reaches its first question at once.
        set_pause_factor(0);
    }
};

// A key of the script: a byte, or 256 + a scan code.
using Keys = std::vector<int>;
constexpr int down = 256 + scan_down;
constexpr int up = 256 + scan_up;
constexpr int left = 256 + scan_left;
constexpr int right = 256 + scan_right;
constexpr int home = 256 + scan_home;
constexpr int end = 256 + scan_end;
constexpr int page_up = 256 + scan_page_up;
constexpr int page_down = 256 + scan_page_down;
constexpr int f1 = 256 + scan_f1;
constexpr int f5 = 256 + scan_f5;

// A buzz ends with a 42 Hz tone and a 41 Hz tone (each followed by its stop), which key clicks
// at random pitches do not.
int count_buzzes() {
    const auto& events = scripted_speaker();
    int buzzes = 0;
    for (size_t i = 2; i < events.size(); ++i) {
        buzzes += events[i].frequency == 41 && events[i - 2].frequency == 42;
    }
    return buzzes;
}

struct SelectionCase {
    const char* what;
    Keys keys;
    int subject;
    int count; // 0: no test
    int buzzes;
};

TEST_F(TestSelection, KeysOfBothSteps) {
    const SelectionCase cases[] = {
        {"digits", {'1', '1'}, 2, 75, 0},
        {"digits", {'2', '2'}, 3, 150, 0},
        {"Enter on the first options", {13, 13}, 2, 75, 0},
        {"Enter on the second options", {down, 13, down, 13}, 3, 150, 0},
        {"two moves come back", {up, up, 13, right, 13}, 2, 150, 0},
        {"left and end", {left, 13, end, 13}, 3, 150, 0},
        {"end then home, page down", {end, home, 13, page_down, 13}, 2, 150, 0},
        {"page up, then the highlight starts afresh", {page_up, 13, 13}, 3, 75, 0},
        {"2 whatever the highlight", {'1', home, '2'}, 2, 150, 0},
        {"1 whatever the highlight", {'2', down, '1'}, 3, 75, 0},
        {"F1 and other keys buzz", {f1, 'x', '1', 256 + 0x85, ' ', '2'}, 2, 150, 4},
        {"Escape at the length step", {'2', 27}, 3, 0, 0},
        {"F5 at the length step", {'1', f5}, 2, 0, 0},
        {"Escape at the subject step", {27}, 0, 0, 0},
        {"F5 at the subject step", {down, f5}, 0, 0, 0},
    };
    for (const SelectionCase& c : cases) {
        scripted_reset();
        reset_program_state();
        fill_fixture_lesson();
        set_pause_factor(1); // at 0 a buzz has no length and is not sounded
        test_state().score = 42;
        type_keys(c.keys);
        const int status = on_screen([] { select_test(); });
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test_state().test_subject, c.subject);
        EXPECT_EQ(test_state().question_count, c.count);
        EXPECT_EQ(count_buzzes(), c.buzzes);
        if (c.count == 0) {
            EXPECT_EQ(status, -2) << "back to the caller without a test";
            EXPECT_EQ(test_state().score, 42) << "the score is untouched";
        } else {
            EXPECT_EQ(status, -1) << "the test waits for the first answer";
            const std::string asked = c.subject == 2 ? "Le Pseudonyme d" : "Le Vrai Nom d";
            EXPECT_NE(row(6).find(asked), std::string::npos) << screen_dump();
        }
    }
}

TEST_F(TestSelection, F2SwitchesTheSoundWithNothingToSee) {
    scripted_key('1');
    scripted_extended(scan_f2);
    const int status = on_screen([] { select_test(); });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(ui_mode(), 10);
    EXPECT_EQ(count_buzzes(), 0);
    EXPECT_EQ(row(11, 32, 17), "Longueur du Test:");
}

TEST_F(TestSelection, CtrlEndQuits) {
    scripted_key('2');
    scripted_extended(scan_ctrl_end);
    EXPECT_EQ(on_screen([] { select_test(); }), 11);
}

TEST_F(TestSelection, SubjectBox) {
    scripted_extended(scan_down);
    on_screen([] { select_test(); });
    EXPECT_EQ(row(0), std::string(24, ' ') + cp437("Appuyer sur Échappe pour Annuler") +
                          std::string(24, ' '));
    EXPECT_NE(row(24).find(cp437("Appuyer sur 1 ou sur 2 ou Sélectionner et appuyer sur Entrée")),
              std::string::npos);
    EXPECT_EQ(row(11, 32, 17), "Test portant sur:");
    EXPECT_EQ(scripted_attr(11, 32), attr_frame());
    EXPECT_EQ(scripted_char(12, 31), '1');
    EXPECT_EQ(scripted_char(13, 31), '2');
    EXPECT_EQ(scripted_attr(13, 31), attr_key());
    EXPECT_EQ(row(12, 33, 16), " Les Pseudonymes");
    EXPECT_EQ(row(13, 33, 16), " Les Vrais Noms ");
    EXPECT_EQ(scripted_attr(12, 34), attr_text());
    EXPECT_EQ(scripted_attr(13, 34), attr_select()) << "Down moved the highlight";
    EXPECT_EQ(scripted_char(13, 29), 0xDB) << "the box's frame";
    EXPECT_EQ(scripted_char(12, 50), 0xDB);
}

TEST_F(TestSelection, LengthBoxLinesUpTheNumbers) {
    // A key typed before the length box is shown does not answer it.
    scripted_key('2');
    scripted_key_at(0, '2');
    on_screen([] { select_test(); });
    EXPECT_EQ(test_state().test_subject, 3);
    EXPECT_EQ(test_state().question_count, 0) << "the typed-ahead 2 was flushed";
    EXPECT_EQ(row(11, 32, 17), "Longueur du Test:");
    EXPECT_EQ(scripted_char(12, 33), ' ');
    EXPECT_EQ(scripted_attr(12, 33), attr_frame()) << "the box's cell is kept";
    EXPECT_EQ(row(12, 34, 14), " 75 Questions ");
    EXPECT_EQ(row(13, 33, 15), " 150 Questions ");
    EXPECT_EQ(scripted_attr(12, 35), attr_select());
    EXPECT_EQ(scripted_attr(13, 35), attr_text());
}

TEST_F(TestSelection, TypeAheadBeforeTheSubjectBoxIsDropped) {
    scripted_key_at(0, '2');
    scripted_key('1');
    scripted_key('1');
    on_screen([] { select_test(); });
    EXPECT_EQ(test_state().test_subject, 2);
    EXPECT_EQ(test_state().question_count, 75);
}

} // namespace
