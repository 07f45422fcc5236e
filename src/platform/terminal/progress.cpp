// A terminal has no one to tell of the pupil's progress: the score sheet is its record.
#include "platform/progress.h"

void progress_test_started(int, int) {}

void progress_question_answered(int, int, const char*, const char*, const char*, bool, long) {}

void progress_test_scored(int, int, int, bool) {}

void progress_test_ended() {}

void progress_score_unsaved(bool) {}

void progress_sheet_output(bool) {}

void progress_pupil_name(char* name, int name_size, char* first_name, int first_name_size) {
    if (name_size > 0) {
        name[0] = 0;
    }
    if (first_name_size > 0) {
        first_name[0] = 0;
    }
}
