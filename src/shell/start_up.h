// Start-up, the command line and the one orderly exit.
#pragma once

#include "platform/video.h"

extern unsigned char saved_screen[4096];
extern int start_row;

// The program's entry; never returns.
[[noreturn]] void program_main(int argc, char** argv);
// What quit_program does: the configuration, the user's screen, the thank-you line, the exit.
[[noreturn]] void leave_program();
// The usage text (lines 14 to 24 of the Guide); show_usage then ends with status 2.
void print_usage_text();
[[noreturn]] void show_usage();
void read_today();
void ctrl_break_handler();
void reset_start_up_state();
