// Code page 437 bytes as the terminal shows them: their characters where the locale's
// character set has them (all of them in UTF-8), ASCII stand-ins for the others. Never a
// control character.
#pragma once

// The ASCII character that stands in for a byte (printable, 32-126).
char ascii_stand_in(unsigned char byte);
// The character a screen cell shows.
wchar_t screen_glyph(unsigned char byte, bool utf8);
// The bytes the terminal is sent for that character, in out (at least MB_LEN_MAX bytes).
// Returns the number of bytes.
int glyph_encode(unsigned char byte, bool utf8, char* out);
// Console text: LF and CR pass through; every other byte becomes its character, encoded in
// out (at least MB_LEN_MAX bytes). Returns the number of bytes.
int console_encode(unsigned char byte, bool utf8, char* out);
// True when the locale's character set is UTF-8 (setlocale must have run).
bool locale_is_utf8();
// Converts UTF-8 source text to code page 437 bytes (a character that code page 437 lacks
// becomes '?'). Returns the number of bytes written, at most capacity.
int utf8_to_cp437(const char* text, unsigned char* out, int capacity);
