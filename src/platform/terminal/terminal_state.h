// State and helpers that the terminal backend's services share. Nothing here is seen by the
// program's rooms.
#pragma once

#include "platform/terminal/key_table.h"
#include "platform/video.h"

// Between take-over and give-back the screen belongs to the program, in the modes it set.
extern bool screen_taken;
extern bool screen_given_back;
// Our screen: the truth that the terminal is brought up to date with at each update.
extern unsigned char screen_cells[screen_bytes];
extern int screen_cursor_row;
extern int screen_cursor_column;
extern int screen_cursor_shape;
// The keys of this terminal, set up at take-over.
extern KeyTable screen_keys;
// The key codes that the key reader gives for the start of a mouse report (0: no mouse).
extern int pointer_x10_code;
extern int pointer_sgr_code;

// Microseconds on a clock that never jumps.
long long monotonic_us();

// Takes the screen over; false (with a console line saying why) when it cannot be done.
bool screen_take_over();
void screen_give_back();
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
// True when the terminal's characters are UTF-8 (else the locale's own character set).
bool screen_utf8();
// The terminal is given back for a child program and taken again afterwards.
void screen_suspend();
void screen_resume();

// A burst of changes goes out as one update, at most one per this interval (60 a second, the
// rate of a screen), and a state that lasts this long is always seen.
constexpr long long flush_interval_us = (1000000 + 59) / 60;

// Waits until the deadline on the monotonic clock, sending screen updates as they fall due and
// acting on signals. With watch_keys, returns true as soon as a key is waiting.
bool terminal_wait_until(long long deadline_us, bool watch_keys);
// The key reader's bytes from the terminal: what has come, waiting at most wait_ms for it.
int terminal_read_bytes(unsigned char* bytes, int capacity, int wait_ms);
// Acts on signals and on a Ctrl-C that reached the type-ahead: runs the break handler.
void keyboard_check_breaks();

// The backend's own messages (why the screen cannot be had), written as UTF-8 source text to
// the error output.
void console_write_error_utf8(const char* text);
