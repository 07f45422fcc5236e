// The progress service, recorded for the tests to read.
#include "platform/progress.h"
#include "platform/scripted/scripted_state.h"

#include <cstring>

namespace {

// As a keeper of records gives a name: cut to fit the buffer.
void give_text(const std::string& text, char* buffer, int size) {
    if (size <= 0) {
        return;
    }
    const int length =
        static_cast<int>(text.size()) < size - 1 ? static_cast<int>(text.size()) : size - 1;
    std::memcpy(buffer, text.data(), static_cast<size_t>(length));
    buffer[length] = 0;
}

} // namespace

void progress_test_started(int subject, int question_count) {
    scripted.progress.push_back("started " + std::to_string(subject) + " " +
                                std::to_string(question_count));
}

void progress_question_answered(int subject, int entry, const char* question_name,
                                const char* answer, const char* right_answer, bool right,
                                long latency_ms) {
    scripted.progress.push_back("answered " + std::to_string(subject) + " " +
                                std::to_string(entry) + " " + question_name + " / " + answer +
                                " / " + right_answer + (right ? " right " : " wrong ") +
                                std::to_string(latency_ms));
}

void progress_test_scored(int points, int question_count, int rating, bool passed) {
    scripted.progress.push_back("scored " + std::to_string(points) + " " +
                                std::to_string(question_count) + " " + std::to_string(rating) +
                                (passed ? " passed" : " failed"));
}

void progress_test_ended() {
    scripted.progress.push_back("ended");
}

void progress_score_unsaved(bool unsaved) {
    scripted.progress.push_back(unsaved ? "score unsaved" : "no score unsaved");
}

void progress_sheet_output(bool under_way) {
    scripted.progress.push_back(under_way ? "sheet under way" : "sheet done");
}

void progress_pupil_name(char* name, int name_size, char* first_name, int first_name_size) {
    give_text(scripted.pupil_name, name, name_size);
    give_text(scripted.pupil_first_name, first_name, first_name_size);
}
