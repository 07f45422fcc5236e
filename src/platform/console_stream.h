// Console stream: text written in the ordinary output flow, before the screen is taken over and
// after it is given back. Bytes are code page 437 and reach the terminal in its own encoding.
#pragma once

void console_write(const char* text);
void console_write_bytes(const char* bytes, int count);
// 1-based row of the console cursor when the program started (1 when unknown).
int console_cursor_row();
// Places the console cursor (1-based) for the next write.
void console_place_cursor(int row, int column);
