#include "shell/start_up.h"

#include "console/calm_mode.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "platform/clock.h"
#include "platform/command.h"
#include "platform/console_stream.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/program_exit.h"
#include "platform/terminal_window.h"
#include "platform/video.h"
#include "shell/configuration.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"
#include "ui/class_settings.h"
#include "ui/data_files.h"
#include "ui/help.h"
#include "ui/pupil.h"
#include "ui/quit.h"

#include "korvane_version.h"

#include <cstring>

namespace {

void ctrl_break_handler();
void print_usage_text(void (*write)(const char*));
[[noreturn]] void show_usage();

// Status of a run that Ctrl-C ended before the screen was taken over, as a shell reports an
// interrupted command.
constexpr int interrupted_status = 130;
// Status of a run whose usage text or version did not reach its output (a full disk, a
// closed file).
constexpr int output_failed_status = 7;
// Status of a run with no terminal to draw on.
constexpr int no_terminal_status = 8;

// The user's screen and cursor row, given back at the exit, and how far the run has come.
struct StartUp {
    unsigned char saved_screen[screen_bytes];
    int start_row;
    bool screen_taken; // the program's screen is on show
    bool quitting;     // the exit has begun
};

StartUp run = {};

constexpr const char* farewell_line =
    "Les auteurs vous remercient d'avoir utilisé ce programme."_cp;

// Calm mode is asked for beside the mode's letters, in either order: "--calme" chooses it,
// "--calme=non" leaves it; without either, the last choice holds.
enum CalmRequest { calm_unasked, calm_asked, calm_refused, calm_asked_twice };

// Takes the calm option out of the arguments: what is left is the command line as it always
// was (the program's name, then the letters, --help or --version).
CalmRequest take_calm_request(int* argc, char** argv) {
    CalmRequest request = calm_unasked;
    int kept = 0;
    for (int i = 0; i < *argc; ++i) {
        const bool asked = i > 0 && std::strcmp(argv[i], "--calme") == 0;
        const bool refused = i > 0 && std::strcmp(argv[i], "--calme=non") == 0;
        if (!asked && !refused) {
            argv[kept++] = argv[i];
        } else if (request == calm_unasked) {
            request = asked ? calm_asked : calm_refused;
        } else {
            request = calm_asked_twice;
        }
    }
    *argc = kept;
    return request;
}

// The pupil's choice wins; without one, the saved choice, and calm for this run wherever the
// system asks for little motion, the teacher's settings ask it for the whole class, or a screen
// reader would speak every change (the last two unless the pupil once left calm mode). Calm, the
// screen itself holds still too: nothing blinks.
void decide_calm_mode(CalmRequest request) {
    read_calm_config();
    if (request == calm_asked || request == calm_refused) {
        choose_calm_mode(request == calm_asked);
    } else if (!calm_mode() && (environment_prefers_calm() ||
                                (calm_mode_choice() != calm_left &&
                                 (class_settings().calm || environment_screen_reader_runs())))) {
        use_calm_mode_for_this_run();
    }
    if (calm_mode()) {
        video_hold_still();
    }
}

// One argument: its first two letters, lower-cased, choose the mode.
void take_mode_from(const char* argument) {
    char first = argument[0];
    char second = first != 0 ? argument[1] : 0;
    if (first >= 'A' && first <= 'Z') {
        first = static_cast<char>(first - 'A' + 'a');
    }
    if (second >= 'A' && second <= 'Z') {
        second = static_cast<char>(second - 'A' + 'a');
    }
    if ((first == 'c' && second == 'n') || (first == 'n' && second == 'c')) {
        set_ui_mode(mode_monochrome_quiet);
    } else if ((first == 'c' && second == 'l') || (first == 'l' && second == 'c')) {
        set_ui_mode(mode_lcd_quiet);
    } else if (first == 'c') {
        set_ui_mode(mode_colour_quiet);
    } else if (first == 'n') {
        set_ui_mode(mode_monochrome_sound);
    } else if (first == 'm') {
        run_memory_report();
        program_exit(6);
    } else if (first == 'l') {
        set_ui_mode(mode_lcd_sound);
    } else {
        show_usage();
    }
}

void ctrl_break_handler() {
    if (!run.screen_taken) {
        program_exit(interrupted_status);
    }
    quit_program();
}

// The usage text (lines 14 to 24 of the Guide): asked for, on the ordinary output; after a
// bad command line, on the error output, and show_usage then ends with status 2.
void print_usage_text(void (*write)(const char*)) {
    for (int i = 13; i <= 23; ++i) {
        write(data_files().guide_lines[i]);
        write("\r\n");
    }
}

void show_usage() {
    print_usage_text(console_write_error);
    program_exit(2);
}

// What was asked for must have reached its reader; if not, the run failed, and says so.
[[noreturn]] void end_after_output(int status) {
    if (console_output_failed()) {
        console_report_output_failure();
        program_exit(output_failed_status);
    }
    program_exit(status);
}

} // namespace

void reset_start_up_state() {
    run = {};
}

void program_main(int argc, char** argv) {
    const CalmRequest calm_request = take_calm_request(&argc, argv);
    // The version needs no data file and no device.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        console_write("korvane " KORVANE_VERSION "\n");
        end_after_output(0);
    }
    // The desktop's menu starts the program this way: in a terminal window of its own, big
    // enough for its screen, which runs it again without arguments.
    if (argc == 2 && std::strcmp(argv[1], "--terminal") == 0) {
        open_terminal_window();
        console_write_error("KORVANE ne trouve aucun terminal où s'ouvrir : lancez-le depuis "
                            "un terminal.\n"_cp);
        program_exit(no_terminal_status);
    }
    connect_layers();
    platform_start();
    keyboard_set_break_handler(ctrl_break_handler);
    verify_data_files();
    if (calm_request == calm_asked_twice || argc > 2) {
        show_usage();
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        print_usage_text(console_write);
        end_after_output(0);
    }
    // A teacher's settings come before the mode and calm mode, which they can change.
    read_class_settings();
    take_class_sheet_file();
    if (argc == 1) {
        read_config();
        const char* no_colour = environment_value("NO_COLOR");
        if (no_colour != nullptr && no_colour[0] != 0) {
            use_monochrome_for_this_run();
        }
    } else {
        take_mode_from(argv[1]);
    }
    remove_config_leftovers();
    decide_calm_mode(calm_request);
    run.start_row = console_cursor_row();
    video_save_screen(run.saved_screen);
    set_video_mode();
    run.screen_taken = true;
    video_set_cursor_shape(cursor_hidden);
    if (ui_mode() == mode_lcd_quiet || ui_mode() == mode_lcd_sound) {
        apply_lcd_palette();
        set_ui_mode(ui_mode() + lcd_mode_offset);
    } else {
        apply_palette();
    }
    take_platform_pupil_name();
    show_help(help_about_box);
    read_today();
    main_menu();
}

void leave_program() {
    // A Ctrl-C while the configuration notice waits must not start the quit over again.
    if (!run.quitting) {
        run.quitting = true;
        write_config();
        write_calm_config();
    }
    video_restore_screen(run.saved_screen);
    video_give_back();
    console_write("\n\r");
    console_place_cursor(run.start_row, 40 - static_cast<int>(std::strlen(farewell_line)) / 2);
    console_write(farewell_line);
    console_write("\n\r");
    program_exit(ui_mode());
}

void read_today() {
    Pupil& today = pupil();
    clock_today(&today.today_day, &today.today_month, &today.today_year);
}
