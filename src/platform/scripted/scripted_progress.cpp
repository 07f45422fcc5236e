// The progress service, recorded for the tests to read.
#include "platform/progress.h"
#include "platform/scripted/scripted_state.h"

void progress_test_started(int subject, int question_count) {
    scripted.progress.push_back("started " + std::to_string(subject) + " " +
                                std::to_string(question_count));
}

void progress_test_ended() {
    scripted.progress.push_back("ended");
}
