/*
 * Keeps the one pupil record that pupil() hands out by reference; a reset overwrites every field,
 * so the platform's names and the class's file last only if taken after it.
 */
#include "ui/pupil.h"

#include "platform/progress.h"
#include "ui/class_settings.h"

#include <cstring>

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
    // The sizes passed are 12 and 9, within the fields' 15 and 10 bytes.
    progress_pupil_name(record.student_name, name_width + 1, record.student_first_name,
                        first_name_width + 1);
}

void take_class_sheet_file() {
    const char* name = class_settings().sheet_file_name;
    // An empty name keeps the file already in the record, KORVANE.SCR after a reset.
    if (name[0] != 0) {
        static_assert(sizeof ClassSettings::sheet_file_name <= sizeof Pupil::sheet_file_name);
        std::memcpy(record.sheet_file_name, name, sizeof ClassSettings::sheet_file_name);
    }
}
