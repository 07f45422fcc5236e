#include "shell/program_state.h"

#include "console/calm_mode.h"
#include "console/display_mode.h"
#include "console/output.h"
#include "console/random.h"
#include "console/sounds.h"
#include "platform/program_exit.h"
#include "quiz/question.h"
#include "quiz/test_run.h"
#include "shell/class_folder.h"
#include "shell/configuration.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "ui/class_settings.h"
#include "ui/data_files.h"
#include "ui/prompts.h"
#include "ui/pupil.h"
#include "ui/quit.h"

void connect_layers() {
    install_quit_program(leave_program);
    install_writing_notice_wait(wait_for_space_after_notice);
    install_mode_keeper(exit_can_be_skipped() ? write_config_at_once : nullptr);
}

// Every room with a state, layer by layer from the lowest.
void reset_program_state() {
    reset_display_mode_state();
    reset_calm_mode_state();
    reset_sounds_state();
    reset_random_state();
    reset_data_files_state();
    reset_class_settings_state();
    reset_pupil_state();
    reset_test_state();
    reset_question_state();
    reset_start_up_state();
    reset_configuration_state();
    reset_main_menu_state();
    reset_class_folder_state();
    connect_layers();
}
