// Keyboard service. Keys arrive as DOS codes: an ordinary key as its code page 437 byte, an
// extended key as 0 followed by its scan code (two reads). Ctrl-C is Ctrl-Break: seen during
// any keyboard query, it runs the installed break handler, which does not return.
#pragma once

// Ordinary keys with a meaning of their own.
constexpr int key_backspace = 8;
constexpr int key_enter = 13;
constexpr int key_escape = 27;
constexpr int key_space = 32;

// Scan codes of the extended keys the program reads (the page's script gets the same numbers
// at build time, web/make_page_script.py).
constexpr int scan_f1 = 0x3B;
constexpr int scan_f2 = 0x3C;
constexpr int scan_f3 = 0x3D;
constexpr int scan_f4 = 0x3E;
constexpr int scan_f5 = 0x3F;
constexpr int scan_f6 = 0x40;
constexpr int scan_f7 = 0x41;
constexpr int scan_f8 = 0x42;
constexpr int scan_f9 = 0x43;
constexpr int scan_f10 = 0x44;
constexpr int scan_home = 0x47;
constexpr int scan_up = 0x48;
constexpr int scan_page_up = 0x49;
constexpr int scan_left = 0x4B;
constexpr int scan_right = 0x4D;
constexpr int scan_end = 0x4F;
constexpr int scan_down = 0x50;
constexpr int scan_page_down = 0x51;
constexpr int scan_insert = 0x52;
constexpr int scan_delete = 0x53;
constexpr int scan_ctrl_end = 0x75;
// What a key becomes when DOS has no code for it (a character that code page 437 lacks, a key
// no PC keyboard has): an extended key with scan code 0, which no screen accepts, so it is
// rejected like any other unknown key.
constexpr int scan_rejected = 0x00;

// A key as one number: an ordinary byte 1-255, or 256 + the scan code of an extended key.
constexpr int extended_key(int scan) {
    return 256 + scan;
}

// The length of one poll of keyboard_wait_polls.
constexpr long long keyboard_poll_us = 200;

// Blocks until a key byte is available and returns it, without echo.
int keyboard_read();
// One poll: non-zero when a key is waiting (it stays waiting).
int keyboard_pending();
// Waits at most count polls of 200 microseconds each; returns non-zero as soon as a key is
// waiting, else count. A count of 0 returns 0 at once.
int keyboard_wait_polls(int count);
// Empties the type-ahead.
void keyboard_flush();
void keyboard_set_break_handler(void (*handler)());
// Runs first in every keyboard_read, keyboard_pending, keyboard_flush and clock_wait_ms (null:
// nothing), so that what the program left running, a key click, ends before the keyboard is
// looked at again or the program pauses.
void keyboard_set_query_hook(void (*hook)());
