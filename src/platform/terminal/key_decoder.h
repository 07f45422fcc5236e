// From what the key reader gives to DOS keys: an ordinary key as its code page 437 byte, an
// extended key as 0 and then its scan code.
#pragma once

#include "platform/terminal/char_decoder.h"
#include "platform/terminal/key_table.h"

// What decode_key_code and decode_character give beside a key's bytes.
constexpr int decoded_nothing = 0; // not a key (the start of a mouse report)
constexpr int decoded_break = -1;  // Ctrl-C: Ctrl-Break
// A key code of the table into out: returns the number of bytes (1, or 2 for an extended
// key), or decoded_nothing. A code the table lacks is a rejected key.
int decode_key_code(const KeyTable* table, int code, unsigned char out[2]);
// One typed character (or char_invalid) into out: returns the number of bytes, or
// decoded_break. A character that code page 437 lacks is a rejected key.
int decode_character(char32_t character, unsigned char out[2]);

// What is being typed: characters being put together from their bytes, and a letter that a
// combining accent may still follow.
struct KeyInput {
    CharDecoder chars;
    char32_t held; // 0: none
};
void key_input_start(KeyInput* input, bool utf8);

// Decodes one result of the key reader (a key code, a byte of a character, or reader_none once
// the input pauses) into DOS keys, each a byte, extended_key(scan) or key_break (Ctrl-C);
// returns their number (at most 3). The start of a mouse report is not a key (0). A letter
// waits for what follows it, until the input pauses or a key code comes, so that a combining
// accent after it makes one accented letter.
constexpr int key_break = -1;
int decode_input(const KeyTable* table, KeyInput* input, int value, int keys[3]);
