#include "ui/pupil.h"

#include "platform/progress.h"

#include <cstring>

namespace {

// The widths the record card edits the two fields in.
constexpr int name_width = 11;
constexpr int first_name_width = 8;

} // namespace

char student_name[15] = "";
char student_first_name[10] = "";
int today_day = 0;
int today_month = 0;
int today_year = 0;

void reset_pupil_state() {
    std::memset(student_name, 0, sizeof student_name);
    std::memset(student_first_name, 0, sizeof student_first_name);
    today_day = 0;
    today_month = 0;
    today_year = 0;
}

void take_platform_pupil_name() {
    progress_pupil_name(student_name, name_width + 1, student_first_name, first_name_width + 1);
}
