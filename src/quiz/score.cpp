#include "quiz/score.h"

#include "shell/program_state.h"

void show_score() {}
void reset_quiz_state() {}
