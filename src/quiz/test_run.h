// Running a test: the shuffle, the question loop, the score and the end of the test.
#pragma once

// The subjects of a test; the values are also their titles' indexes in title_table, and what
// the progress service is told.
enum TestSubject {
    subject_pen_names = 2,  // the pen names are asked for
    subject_real_names = 3, // the real names
};

// The last test: the selection sets its subject and length, running it the rest. The score stays
// for the Score screen and the score sheet until the next test.
struct TestState {
    int score; // -1: no score
    int questions_asked;
    int question_count; // 75 or 150
    int test_subject;   // a TestSubject
    int current_question;
    // Position p holds the Lesson line asked as question p; position 0 holds 0.
    int question_order[151];
};

TestState& test_state();

// Shuffles, asks question_count questions and keeps the score. Returns the result of the last
// question put (0 abandoned, 1 right, -1 wrong, 2 Ins, 3 Del).
int run_test();
// Rebuilds question_order and shuffles positions 1-150, showing every swap; Escape cuts it
// short. In an exam (a teacher's setting) Escape cuts only the display short, and the order is
// shuffled at least as much as at the start's pause factor.
void shuffle_entries();
void reset_test_state();
