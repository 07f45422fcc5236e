// From what the key reader gives to DOS key codes: an ordinary key as its code page 437 byte,
// an extended key as 0 and then its scan code.
#pragma once

#include "platform/keyboard.h"

#include <cwchar>

// Scan codes of keys that only this backend names.
constexpr int scan_f11 = 0x85;
constexpr int scan_f12 = 0x86;
// Ctrl+Space (a NUL byte) arrives as on a PC keyboard, 0 then 3.
constexpr int scan_ctrl_at = 0x03;
// What a key becomes when DOS has no code for it (a character that code page 437 lacks, a key
// no PC keyboard has): an extended key with scan code 0, which no screen accepts, so it is
// rejected like any other unknown key.
constexpr int scan_rejected = 0x00;

// Key codes that the key reader gives (curses' numbering, and codes of our own past it), bound
// to DOS keys.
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
// The standard key codes (KEY_F(n), KEY_HOME, ...) and Ctrl+End's.
void key_table_add_standard(KeyTable* table);
// Binds in the key reader the terminal's strings for the program's keys (its terminfo entry
// must be loaded), then the sequences that terminals are known to send where the entry binds
// nothing to them: the entry's own strings always keep their keys.
void key_table_add_terminal_keys();

// How long the key reader waits after a lone Escape (ms), from the user's ESCDELAY (nullptr
// when unset): anything but a plain number of ms counts as unset (25 ms); at most 1000 ms.
int escape_delay_ms(const char* value);

// Binds the starts of the two mouse report encodings (ESC [ M, ESC [ <) to codes of their own,
// in place of the terminal's kmous, so that the backend reads the reports itself; writes the
// codes (0 when the table is full, or when the entry gives those bytes to one of its keys).
void key_table_add_pointer_reports(int* x10_code, int* sgr_code);

// What one decoded character or key code means.
constexpr int decoded_nothing = 0; // not a key (a resize, a mouse report)
constexpr int decoded_break = -1;  // Ctrl-C: Ctrl-Break
// Decodes one character (status OK) or key code (status KEY_CODE_YES) into out:
// returns the number of bytes (1, or 2 for an extended key), or one of the values above.
int decode_key(const KeyTable* table, int status, unsigned value, unsigned char out[2]);

// Typed characters from the bytes the terminal sends: UTF-8, or in another locale its own
// character set. A byte that cannot start or continue a character is one invalid character
// (a rejected key), and the bytes after it are decoded afresh.
constexpr char32_t char_invalid = 0xFFFFFFFF;
struct CharDecoder {
    bool utf8;
    int needed;      // UTF-8: continuation bytes still to come
    int taken;       // bytes of the unfinished character so far
    char32_t code;   // UTF-8: the character so far
    char32_t lowest; // UTF-8: the least code the sequence's length may hold (no overlongs)
    std::mbstate_t state;
    char32_t held; // a letter that a combining accent may still follow; 0: none
};
void char_decoder_start(CharDecoder* decoder, bool utf8);
// Takes one byte; writes the characters it ends (0, 1, or 2 when a byte both ends a bad
// sequence and is a character of its own) and returns their number.
int char_decoder_take(CharDecoder* decoder, unsigned char byte, char32_t out[2]);
// The input has paused: an unfinished character is one invalid character. Returns 0 or 1.
int char_decoder_end(CharDecoder* decoder, char32_t out[1]);

// The letter that a Latin letter and a combining accent after it make together, as Unicode's
// composed form (NFC) has it (e and U+0301: é), for the letters of Latin-1 and Latin
// Extended-A; 0 when they make none.
char32_t composed_letter(char32_t letter, char32_t accent);

// Decodes one result of the key reader (a key code, a byte of a character, or ERR once the
// input pauses) into DOS keys, each a byte, extended_key(scan) or key_break (Ctrl-C); returns their
// number (at most 3). A resize or mouse code is not a key (0). A letter waits for what follows
// it, until the input pauses or a key code comes, so that a combining accent after it makes
// one accented letter.
constexpr int key_break = -1;
int decode_input(const KeyTable* table, CharDecoder* chars, int value, int keys[3]);
