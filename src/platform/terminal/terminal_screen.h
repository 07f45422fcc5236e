// The terminal session (terminal_screen.cpp): taking the screen over, bringing the terminal up
// to date with our cells, the resize notice, stops and children, and giving the terminal back.
#pragma once

// A burst of changes goes out as one update, at most one per this interval (60 a second, the
// rate of a screen), and a state that lasts this long is always seen.
constexpr long long flush_interval_us = (1000000 + 59) / 60;

// Takes the screen over; false (with a console line saying why) when it cannot be done.
bool screen_take_over();
void screen_give_back();
// Between take-over and give-back the screen belongs to the program, in the modes it set.
bool screen_is_taken();
// Given back once: it is never taken again.
bool screen_was_given_back();

// Sends what changed since the last update.
void screen_flush();
// Sends what changed only if the last update is at least flush_interval_us old.
void screen_flush_if_due();
// When the next update falls due (-1 when nothing waits to be sent).
long long screen_flush_due_us();
void screen_mark_dirty();
// Our cell under a terminal position (0-based); false outside our screen.
bool screen_pointer_cell(int terminal_row, int terminal_column, int* row, int* column);
void screen_handle_resize();
// Back from a stop (SIGCONT): the program's modes and its whole screen again, once it has the
// terminal; nothing while the shell keeps it.
void screen_continue();
// Asked to stop (SIGTSTP): the terminal given back, the program stopped, and once it continues
// the terminal taken again.
void screen_stop();
// The terminal's colours are now shown another way: every cell is written again.
void screen_colours_changed();
// Nothing blinks from now on (video_hold_still).
void screen_hold_still();
// False while the terminal is too small for our screen and shows the notice instead.
bool screen_fits();
// The terminal is given back for a child program and taken again afterwards.
void screen_suspend();
void screen_resume();
