// Terminal window service: the program opened from the desktop's menu, in a terminal window of
// its own that holds its 80x25 screen.
#pragma once

// Replaces the running program with a terminal emulator that runs this program (without
// arguments) in a window of 80x25 cells: the system's chosen terminal where it is one whose
// window size can be given, else the first known one found. Returns only when no terminal
// could be started (no graphical display, none found).
void open_terminal_window();
