#include "quiz/question.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/random.h"
#include "console/shapes.h"
#include "platform/clock.h"
#include "platform/progress.h"
#include "quiz/test_run.h"
#include "ui/answer_box.h"
#include "ui/class_settings.h"
#include "ui/data_files.h"
#include "ui/key_bars.h"
#include "ui/prompts.h"
#include "ui/title_screen.h"

#include <cstdio>
#include <span>

namespace {

QuestionOnScreen question = {};

int article_index(const char* line, int column);
void copy_name_field(char* out, const char* line, int field_column);
int slot_position(int slot);
void draw_question();
void put_name_field(int row, int column, const char* line, int field_column, int attribute);
void tell_answer(int slot, bool right);

constexpr int answer_rows[3] = {11, 12, 13};

// 0 and 1 the article endings after "d", 2 and 3 the subject words indexed by test_subject.
const char* const question_words[4] = {"e ", "'", "Pseudonyme", "Vrai Nom"};

const char* const progress_labels[2] = {"    sur    ", "Score:    Points"};

constexpr int pen_name_column = 0;
constexpr int real_name_column = 22;
constexpr int pen_name_article_column = 64;
constexpr int real_name_article_column = 65;
constexpr int name_length = 27;
constexpr int name_end = 0xFE;
constexpr int question_row = 6;
constexpr int backdrop_pattern = 177;
// The answer box from its digits to its right edge.
constexpr int answer_box_left = 26;
constexpr int answer_box_right = 54;

// Ins, full marks without an answer, comes last: an exam refuses it as any key the screen does
// not take.
const int question_keys[5] = {'1', '2', '3', extended_key(scan_delete), extended_key(scan_insert)};
const BarScreen question_screen = {labels_question, help_question, question_keys, nullptr,
                                   declare_answer_zones};
const BarScreen exam_question_screen = {labels_question, help_question,
                                        std::span<const int>(question_keys, 4), nullptr,
                                        declare_answer_zones};

// Bottom entries of the question screen.
constexpr int entry_name = 0;
constexpr int entry_score = 4;

// The Lesson line asked as question position of the test.
const char* entry_at(int position) {
    return data_files().lesson_lines[test_state().question_order[position]];
}

// The column of the names that the test asks for: the answers'.
int answer_field() {
    return test_state().test_subject == subject_real_names ? real_name_column : pen_name_column;
}

int give_answer(int answer) {
    const bool right = answer - 1 == question.right_slot;
    tell_answer(answer - 1, right);
    if (right) {
        show_answer_notice(notice_right);
        return result_right;
    }
    if (!class_settings().show_right_answer) {
        show_answer_notice(notice_wrong);
        return result_wrong;
    }
    // For practice: the right name under the notice, for as long as it stays.
    char right_answer[name_length + 1];
    copy_name_field(right_answer, entry_at(test_state().current_question), answer_field());
    show_answer_notice(notice_wrong, right_answer);
    return result_wrong;
}

// The position in question_order whose entry gives the answer in that slot.
int slot_position(int slot) {
    if (slot == question.right_slot) {
        return test_state().current_question;
    }
    return slot == question.wrong_slot_1 ? question.wrong_pos_1 : question.wrong_pos_2;
}

// The answer in that slot, told to the progress service with the right one.
void tell_answer(int slot, bool right) {
    const TestState& test = test_state();
    char answer[name_length + 1];
    char right_answer[name_length + 1];
    copy_name_field(answer, entry_at(slot_position(slot)), answer_field());
    copy_name_field(right_answer, entry_at(test.current_question), answer_field());
    const long long waited_us = clock_monotonic_us() - question.drawn_us;
    progress_question_answered(test.test_subject, test.question_order[test.current_question],
                               question.question_name, answer, right_answer, right,
                               static_cast<long>(waited_us / 1000));
}

// 0 when the byte at that column of the line is "E", else 1.
int article_index(const char* line, int column) {
    return line[column] == 'E' ? 0 : 1;
}

void draw_question() {
    clear_question_area();
    draw_question_line();
    // The words of a notice left on the middle row; the other two rows of a notice are blank.
    fill_span(12, 29, 24, blank, attr_text());
    put_answer(question.right_slot, test_state().current_question, 28);
    put_answer(question.wrong_slot_1, question.wrong_pos_1, 28);
    put_answer(question.wrong_slot_2, question.wrong_pos_2, 28);
}

// The name field at field_column of the line into out (name_length + 1 bytes): at most 27
// characters, ending before 0xFE.
void copy_name_field(char* out, const char* line, int field_column) {
    out[0] = 0;
    for (int i = 0; i < name_length; ++i) {
        const int character = static_cast<unsigned char>(line[field_column + i]);
        if (character == name_end) {
            return;
        }
        out[i] = static_cast<char>(character);
        out[i + 1] = 0;
    }
}

// The name field at field_column of the line: on row 6 (the question row) it goes into
// question_name, on any other row onto the screen.
void put_name_field(int row, int column, const char* line, int field_column, int attribute) {
    if (row == question_row) {
        copy_name_field(question.question_name, line, field_column);
        return;
    }
    for (int i = 0; i < name_length; ++i) {
        const int character = static_cast<unsigned char>(line[field_column + i]);
        if (character == name_end) {
            return;
        }
        put_glyph(row, column + i, character, attribute);
    }
}

} // namespace

const QuestionOnScreen& question_on_screen() {
    return question;
}

void reset_question_state() {
    question = {};
}

void choose_answers() {
    const int asked = test_state().current_question;
    seed_random_from_clock();
    do {
        question.wrong_pos_1 = random_below(151);
        question.wrong_pos_2 = random_below(151);
    } while (question.wrong_pos_1 == 0 || question.wrong_pos_2 == 0 ||
             question.wrong_pos_1 == asked || question.wrong_pos_2 == asked ||
             question.wrong_pos_1 == question.wrong_pos_2);
    do {
        question.right_slot = random_below(3);
        question.wrong_slot_1 = random_below(3);
        question.wrong_slot_2 = random_below(3);
    } while (question.right_slot == question.wrong_slot_1 ||
             question.right_slot == question.wrong_slot_2 ||
             question.wrong_slot_1 == question.wrong_slot_2);
}

void draw_question_line() {
    const TestState& test = test_state();
    const char* entry = entry_at(test.current_question);
    // The pen-name test shows the real name and asks for the pen name, and the other way round.
    const bool shows_real_name = test.test_subject == subject_pen_names;
    const int name_column = shows_real_name ? real_name_column : pen_name_column;
    const int article_column = shows_real_name ? real_name_article_column : pen_name_article_column;
    const char* ending = question_words[article_index(entry, article_column)];
    put_name_field(question_row, 0, entry, name_column, attr_key());
    char sentence[64];
    std::snprintf(sentence, sizeof sentence, "Le %s d%s%s est:", question_words[test.test_subject],
                  ending, question.question_name);
    put_boxed_centred(question_row, sentence, attr_text());
    attend_centred(attention_question, question_row, sentence);
    attention_also(answer_rows[0], answer_box_left, answer_rows[2], answer_box_right);
}

void put_answer(int slot, int position, int column) {
    put_name_field(answer_rows[slot], column, entry_at(position), answer_field(), attr_key());
}

void clear_question_area() {
    for (int row = 4; row <= 7; ++row) {
        fill_span(row, 10, 60, backdrop_pattern, attr_select());
    }
}

void show_progress(TestFigure figure) {
    const TestState& test = test_state();
    if (figure == figure_questions_asked) {
        put_text(18, 14, progress_labels[0], attr_text());
        put_number(18, 24, test.question_count, attr_key());
        put_number(18, 16, test.questions_asked, attr_key());
        const int first = 16 - (test.questions_asked > 99 ? 2 : test.questions_asked > 9 ? 1 : 0);
        attention_set(attention_notice, 18, first, 25 - first);
    } else {
        put_text(18, 55, progress_labels[1], attr_text());
        put_number(18, 63, test.score, attr_key());
        attend_text(attention_notice, 18, 55, progress_labels[1]);
    }
    wait_for_space();
}

int ask_question() {
    BarSelection selection = {bottom_bar, 2};
    choose_answers();
    question.drawn_us = clock_monotonic_us();
    for (;;) {
        draw_question();
        bool redraw = false;
        while (!redraw) {
            const SchemeResult result = run_key_scheme(
                class_settings().exam ? &exam_question_screen : &question_screen, &selection);
            switch (result.outcome) {
            case scheme_redraw:
                draw_title_screen(title_test);
                redraw = true;
                break;
            case scheme_leave:
                if (confirm_yes_no(confirm_abandon_test) == answer_yes) {
                    return result_abandoned;
                }
                draw_title_screen(title_test);
                redraw = true;
                break;
            case scheme_action:
                if (result.value == entry_name || result.value == entry_score) {
                    show_progress(result.value == entry_name ? figure_questions_asked
                                                             : figure_score);
                    draw_title_screen(title_test);
                    redraw = true;
                    break;
                }
                return give_answer(result.value);
            case scheme_extra:
                if (result.value == extended_key(scan_insert)) {
                    return result_insert;
                }
                if (result.value == extended_key(scan_delete)) {
                    return result_delete;
                }
                return give_answer(result.value - '0');
            default:
                break;
            }
        }
    }
}
