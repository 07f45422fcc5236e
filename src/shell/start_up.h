// Start-up, the command line and the one orderly exit.
#pragma once

#include "platform/video.h"

extern unsigned char saved_screen[4096];
extern int start_row;

// The program's entry; never returns.
[[noreturn]] void program_main(int argc, char** argv);
// What quit_program does: the configuration, the user's screen, the thank-you line, the exit.
[[noreturn]] void leave_program();
void read_today();
void reset_start_up_state();
