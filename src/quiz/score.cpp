#include "quiz/score.h"

#include "quiz/test_run.h"
#include "console/cp437_text.h"
#include "shell/program_state.h"

const char* const rating_table[11] = {
    "Hyper Nul"_cp, "Nul"_cp,  "Médiocre"_cp,   "Mal"_cp,       "Assez Mal"_cp, "Moyen"_cp,
    "Passable"_cp,  "Assez Bien"_cp, "Bien"_cp, "Très Bien"_cp, "Bravo"_cp,
};

void show_score() {}
int rate_score(int) { return 0; }

void reset_quiz_state() {
    score = -1;
    questions_asked = 0;
    question_count = 0;
    test_subject = 0;
    current_question = 0;
}
