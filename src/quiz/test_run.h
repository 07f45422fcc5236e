// Running a test: the shuffle, the question loop, the score and the end of the test.
#pragma once

// The test state; score -1 means no score.
extern int score;
extern int questions_asked;
extern int question_count;
extern int test_subject; // 2 the pen names are asked for, 3 the real names
extern int current_question;
// Position p holds the Lesson line asked as question p; position 0 holds 0.
extern int question_order[151];

int run_test();
