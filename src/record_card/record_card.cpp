#include "record_card/record_card.h"

#include "shell/program_state.h"

#include <cstring>

char student_name[15] = "";
char student_first_name[10] = "";
char sheet_file_name[15] = "KORVANE.SCR";

int record_card() {
    return 0;
}

void reset_record_card_state() {
    std::memset(student_name, 0, sizeof student_name);
    std::memset(student_first_name, 0, sizeof student_first_name);
    std::memset(sheet_file_name, 0, sizeof sheet_file_name);
    std::strcpy(sheet_file_name, "KORVANE.SCR");
}
