// From what ncurses returns to DOS key codes: an ordinary key as its code page 437 byte, an
// extended key as 0 and then its scan code.
#pragma once

#include "platform/keyboard.h"

// Scan codes of keys that only this backend names.
constexpr int scan_f11 = 0x85;
constexpr int scan_f12 = 0x86;
// Ctrl+Space (a NUL byte) arrives as on a PC keyboard, 0 then 3.
constexpr int scan_ctrl_at = 0x03;
// What a key becomes when DOS has no code for it (a character that code page 437 lacks, a key
// no PC keyboard has): an extended key with scan code 0, which no screen accepts, so it is
// rejected like any other unknown key.
constexpr int scan_rejected = 0x00;

// Key codes that ncurses returns, bound to DOS keys. The standard codes are fixed; the
// extended ones (Ctrl+End and the like) are assigned by ncurses at run time and looked up.
constexpr int key_table_capacity = 96;
struct KeyTable {
    int count;
    int codes[key_table_capacity];
    int keys[key_table_capacity];
};

void key_table_clear(KeyTable* table);
// Binds code to key; a code bound twice keeps its first key.
void key_table_add(KeyTable* table, int code, int key);
// The key bound to code, or -1.
int key_table_find(const KeyTable* table, int code);
// The standard ncurses key codes (KEY_F(n), KEY_HOME, ...).
void key_table_add_standard(KeyTable* table);
// Looks the terminal's extended keys up in terminfo and adds, with define_key, the sequences
// that terminals are known to send where the terminal's entry lacks them. Needs a current
// ncurses screen.
void key_table_add_terminal_keys(KeyTable* table);

// How long ncurses waits after a lone Escape (ms), from the user's ESCDELAY (nullptr when
// unset): anything but a plain number of ms counts as unset (25 ms); at most 1000 ms.
int escape_delay_ms(const char* value);

// What one result of wget_wch means.
constexpr int decoded_nothing = 0; // not a key (a resize, a mouse report)
constexpr int decoded_break = -1;  // Ctrl-C: Ctrl-Break
// Decodes one result of wget_wch (status OK or KEY_CODE_YES, and its value) into out:
// returns the number of bytes (1, or 2 for an extended key), or one of the values above.
int decode_key(const KeyTable* table, int status, unsigned value, unsigned char out[2]);
