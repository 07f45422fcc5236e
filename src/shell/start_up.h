// Start-up, the command line and the one orderly exit.
#pragma once

#include "platform/video.h"

extern unsigned char saved_screen[4096];
extern int start_row;
extern int today_day;
extern int today_month;
extern int today_year;

// The program's entry; never returns.
[[noreturn]] void program_main(int argc, char** argv);
[[noreturn]] void quit_program();
[[noreturn]] void show_usage();
void read_today();
void ctrl_break_handler();
void reset_start_up_state();
