#include "ui/pupil.h"

#include <cstring>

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
