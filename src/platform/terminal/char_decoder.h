// Typed characters from the bytes the terminal sends: UTF-8, or in another locale its own
// character set. A byte that cannot start or continue a character is one invalid character
// (a rejected key), and the bytes after it are decoded afresh.
#pragma once

#include <cwchar>

constexpr char32_t char_invalid = 0xFFFFFFFF;
struct CharDecoder {
    bool utf8;
    int needed;      // UTF-8: continuation bytes still to come
    int taken;       // bytes of the unfinished character so far
    char32_t code;   // UTF-8: the character so far
    char32_t lowest; // UTF-8: the least code the sequence's length may hold (no overlongs)
    std::mbstate_t state;
};
void char_decoder_start(CharDecoder* decoder, bool utf8);
// Takes one byte; writes the characters it ends (0, 1, or 2 when a byte both ends a bad
// sequence and is a character of its own) and returns their number.
int char_decoder_take(CharDecoder* decoder, unsigned char byte, char32_t out[2]);
// The input has paused: an unfinished character is one invalid character. Returns 0 or 1.
int char_decoder_end(CharDecoder* decoder, char32_t out[1]);
