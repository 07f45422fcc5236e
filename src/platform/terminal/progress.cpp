// A terminal has no one to tell of the pupil's progress: the score sheet is its record.
#include "platform/progress.h"

void progress_test_started(int, int) {}

void progress_test_ended() {}
