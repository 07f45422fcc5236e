#include "shell/program_state.h"

#include "console/sounds.h"
#include "shell/data_files.h"
#include "shell/main_menu.h"
#include "shell/modes.h"
#include "shell/start_up.h"

void reset_program_state() {
    reset_sounds_state();
    reset_modes_state();
    reset_data_files_state();
    reset_start_up_state();
    reset_main_menu_state();
    reset_reading_state();
    reset_quiz_state();
    reset_record_card_state();
}
