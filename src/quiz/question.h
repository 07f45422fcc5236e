// One question of a test: its choices, its screen and its keys.
#pragma once

// The question on screen: chosen once by choose_answers, so that every redraw shows the same
// answers in the same rows.
struct QuestionOnScreen {
    int wrong_pos_1; // positions in question_order (1-150) of the two wrong answers
    int wrong_pos_2;
    int right_slot; // answer slots 0-2 (rows 11-13), all three different
    int wrong_slot_1;
    int wrong_slot_2;
    char question_name[28]; // the name in the question sentence
    long long drawn_us;     // when it was first drawn, for the time its answer took
};

const QuestionOnScreen& question_on_screen();

// What ask_question tells the test.
constexpr int result_abandoned = 0; // the pupil confirmed abandoning the test
constexpr int result_right = 1;
constexpr int result_wrong = -1;
constexpr int result_insert = 2; // Ins: full marks, the test ends
constexpr int result_delete = 3; // Del: the test ends with the score so far

// Puts question current_question and reads the answer.
int ask_question();
// Rows 4-7, columns 10-69 back to the backdrop's pattern: the question or heading goes, with
// its frame and shadow.
void clear_question_area();
void choose_answers();
void draw_question_line();
// The answer name of the entry at position in its slot's row, from column.
void put_answer(int slot, int position, int column);
// What F6 and F10 show during a test.
enum TestFigure {
    figure_questions_asked, // over the test's length
    figure_score,           // so far
};
// The figure on row 18, then the wait for Space.
void show_progress(TestFigure figure);
void reset_question_state();
