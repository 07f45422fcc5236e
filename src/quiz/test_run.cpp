#include "quiz/test_run.h"

#include "console/calm_mode.h"
#include "console/cells.h"
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/random.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/progress.h"
#include "quiz/question.h"
#include "quiz/score.h"
#include "ui/answer_box.h"
#include "ui/class_settings.h"
#include "ui/data_files.h"
#include "ui/prompts.h"
#include "ui/title_screen.h"

#include <cstdio>

namespace {

constexpr TestState start_test = {-1, 0, 0, 0, 0, {}};

TestState test = start_test;

void draw_test_heading();
void end_test();
void show_swap(const char* line_a, const char* line_b);
void tell_score();

constexpr int entry_count = 150;
constexpr int whole_shuffle_swaps = start_pause_factor * 1000 + 1;

// Repaints the question area and writes the subject and length of the test.
void draw_test_heading() {
    clear_question_area();
    char heading[64];
    std::snprintf(heading, sizeof heading, "Test des: %s en: %d Questions",
                  title_table[test.test_subject], test.question_count);
    put_boxed_centred(6, heading, attr_text());
}

// The test-finished notice, then the Score screen.
void end_test() {
    draw_test_heading();
    show_answer_notice(notice_finished);
    wait_for_space();
    draw_backdrop();
    draw_title_screen(title_main_menu);
    show_score();
}

// The score reached, told to the progress service as soon as it is known (an abandon and Ins
// reach none: Ins gives full marks without the questions being answered), and that no score
// sheet holds it yet.
void tell_score() {
    const int rating = rate_score();
    progress_test_scored(test.score, test.question_count, rating, rating >= passing_rating);
    progress_score_unsaved(true);
}

// One swap on row 18: the start of line_a's pen name and of line_b's real name.
void show_swap(const char* line_a, const char* line_b) {
    for (int i = 0; i < 16; ++i) {
        put_glyph(18, 9 + i, static_cast<unsigned char>(line_a[i]), attr_text());
    }
    for (int i = 0; i < 16; ++i) {
        put_glyph(18, 55 + i, static_cast<unsigned char>(line_b[22 + i]), attr_text());
    }
}

} // namespace

void shuffle_entries() {
    show_patience();
    draw_test_heading();
    show_answer_notice(notice_shuffling);
    show_escape_hint();
    for (int p = 0; p <= entry_count; ++p) {
        test.question_order[p] = p;
    }
    seed_random_from_clock();
    const int shown_swaps = pause_factor() * 1000 + 1;
    // An exam's order is always shuffled whole, as the start's pause factor shuffles it:
    // Escape and a shorter pause factor cut only the display short.
    const bool exam = class_settings().exam;
    const int swaps = exam && shown_swaps < whole_shuffle_swaps ? whole_shuffle_swaps : shown_swaps;
    bool shown = true;
    for (int n = 0; n < swaps; ++n) {
        if (shown && (n == shown_swaps || escape_typed())) {
            if (!exam) {
                break;
            }
            shown = false;
        }
        int i = 0;
        int j = 0;
        int d = 0;
        do {
            i = random_below(151);
            j = random_below(151);
            d = random_below(5);
        } while (i == 0 || j == 0 || i == j || d == 0);
        const int held = test.question_order[i];
        test.question_order[i] = test.question_order[j];
        test.question_order[j] = held;
        if (!shown) {
            continue;
        }
        // In calm mode the names do not fly by; the swaps and their clicks are the same.
        if (!calm_mode()) {
            show_swap(data_files().lesson_lines[test.question_order[i]],
                      data_files().lesson_lines[test.question_order[j]]);
        }
        key_click(d);
    }
    flush_keyboard();
    draw_title_screen(title_test);
    fill_span(0, 0, 80, blank, attr_text());
    fill_span(24, 0, 80, blank, attr_text());
}

namespace {

// The test's questions, from the shuffle to the Score screen.
int ask_questions() {
    flush_keyboard();
    draw_title_screen(title_test);
    shuffle_entries();
    test.score = 0;
    test.questions_asked = 0;
    test.current_question = 1;
    int result = result_abandoned;
    while (test.current_question < test.question_count + 1) {
        ++test.questions_asked;
        result = ask_question();
        if (result == result_abandoned) {
            test.score = -1;
            progress_score_unsaved(false);
            return result_abandoned;
        }
        if (result == result_insert) {
            test.score = test.question_count;
            progress_score_unsaved(true);
            return result_insert;
        }
        if (result == result_delete) {
            break;
        }
        if (result == result_right) {
            ++test.score;
        }
        ++test.current_question;
    }
    tell_score();
    end_test();
    return result;
}

} // namespace

TestState& test_state() {
    return test;
}

void reset_test_state() {
    test = start_test;
}

int run_test() {
    progress_test_started(test.test_subject, test.question_count);
    const int result = ask_questions();
    progress_test_ended();
    return result;
}
