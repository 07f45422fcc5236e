// Screen cell output: every character the program draws goes through these writers.
// Coordinates are 0-based: rows 0-24, columns 0-79.
#pragma once

// Glyph codes with a meaning of their own in texts drawn through put_glyph.
constexpr int glyph_keep = 0xF9;  // the cell keeps what it has
constexpr int glyph_up = 0xFA;    // drawn as 0x18
constexpr int glyph_down = 0xFB;  // drawn as 0x19
constexpr int glyph_right = 0xFC; // drawn as 0x1A
constexpr int glyph_left = 0xFD;  // drawn as 0x1B
constexpr int glyph_blank = 0xFE; // drawn as a blank
constexpr int blank = 0x20;

// The 80x25 text mode: the screen taken over and cleared.
void set_video_mode();
void set_cursor(int row, int column);
void fill_span(int row, int column, int count, int character, int attribute);
void put_cell(int row, int column, int character, int attribute);
void put_glyph(int row, int column, int character, int attribute);
void put_text(int row, int column, const char* text, int attribute);
void put_glyph_text(int row, int column, const char* text, int attribute);
void put_number(int row, int column, int value, int attribute);
void put_centred(int row, const char* text, int attribute);
