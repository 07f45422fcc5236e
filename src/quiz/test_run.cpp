#include "quiz/test_run.h"

int score = -1;
int questions_asked = 0;
int question_count = 0;
int test_subject = 0;
int current_question = 0;
int question_order[151];

int run_test() { return 0; }
