// Start-up, the command line and the one orderly exit.
#pragma once

// The program's entry; never returns.
[[noreturn]] void program_main(int argc, char** argv);
// What quit_program does: the configuration, the user's screen, the thank-you line, the exit.
[[noreturn]] void leave_program();
void read_today();
void reset_start_up_state();
