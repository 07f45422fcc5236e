#include "ui/pupil.h"

#include "platform/progress.h"

namespace {

// The widths the record card edits the two fields in.
constexpr int name_width = 11;
constexpr int first_name_width = 8;

constexpr Pupil start_pupil = {"", "", "KORVANE.SCR", 0, 0, 0};

Pupil record = start_pupil;

} // namespace

Pupil& pupil() {
    return record;
}

void reset_pupil_state() {
    record = start_pupil;
}

void take_platform_pupil_name() {
    progress_pupil_name(record.student_name, name_width + 1, record.student_first_name,
                        first_name_width + 1);
}
