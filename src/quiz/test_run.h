// Running a test: the shuffle, the question loop, the score and the end of the test.
#pragma once

// The subjects of a test; the values are also their titles' indexes in title_table, and what
// the progress service is told.
enum TestSubject {
    subject_pen_names = 2,  // the pen names are asked for
    subject_real_names = 3, // the real names
};

// The test state; score -1 means no score.
extern int score;
extern int questions_asked;
extern int question_count;
extern int test_subject; // a TestSubject
extern int current_question;
// Position p holds the Lesson line asked as question p; position 0 holds 0.
extern int question_order[151];

// Shuffles, asks question_count questions and keeps the score. Returns the result of the last
// question put (0 abandoned, 1 right, -1 wrong, 2 Ins, 3 Del).
int run_test();
// Rebuilds question_order and shuffles positions 1-150, showing every swap; Escape cuts it
// short.
void shuffle_entries();
void reset_quiz_state();
