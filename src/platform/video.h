// Video service: an 80x25 text screen of (character, attribute) cells in code page 437.
// Coordinates are 0-based: rows 0-24, columns 0-79.
#pragma once

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
constexpr int screen_bytes = screen_rows * screen_columns * 2;

enum CursorShape { cursor_hidden = 0, cursor_underline = 1, cursor_block = 2 };

// The 80x25 text mode (the PC's mode 3, the only one the program uses): takes the screen over
// (the first call) and clears it to blanks on attribute 0x07.
void video_set_mode();
// A column past 79 stands for the following rows, as in video memory.
void video_set_cursor(int row, int column);
void video_set_cursor_shape(int shape);
// Writes count cells from the cursor onward, continuing on the next row past column 79 and
// stopping at the end of the screen; the cursor does not move.
void video_write_cells(int character, int attribute, int count);
// From now on nothing on the screen moves by itself: attributes with the blink bit are shown
// steady, and so is the cursor where the backend draws it. Called before the screen is taken
// over; it lasts until the program ends.
void video_hold_still();
// Save and restore the whole screen as 4000 bytes: character then attribute, cell by cell.
void video_save_screen(unsigned char* cells);
void video_restore_screen(const unsigned char* cells);
// Waits until what is drawn has reached the screen (the next screen update, at most one
// update interval away), so that a picture that is taken away at once is still seen; returns
// non-zero as soon as a key is waiting.
int video_show_or_key();
// Waits until what is drawn has reached the screen, even with a key waiting: a notice that the
// next screen covers at once is still seen, and said by a screen reader, once.
void video_show();
// Gives the screen back to the user (leaves the full-screen mode); drawing stops here.
void video_give_back();
