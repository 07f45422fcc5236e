// Console stream: text written in the ordinary output flow, before the screen is taken over and
// after it is given back. Bytes are code page 437 and reach the terminal in its own encoding.
#pragma once

void console_write(const char* text);
void console_write_bytes(const char* bytes, int count);
// Messages about a fault (a bad command line, a missing data file) go to the error output, so
// that the user sees them even when the ordinary output goes to a file or a pipe.
void console_write_error(const char* text);
// Text in the system's own bytes (a path, a user's or a group's name: UTF-8), in the terminal's
// encoding: what its character set lacks as stand-ins, a control character as '?'.
void console_write_system(const char* text);
void console_write_error_system(const char* text);
// Whether some text written to the ordinary output did not reach it (a full disk, a closed
// file), as a command-line tool must tell.
bool console_output_failed();
// Says on the error output that the ordinary output failed, and why.
void console_report_output_failure();
// 1-based row of the console cursor when the program started (1 when unknown).
int console_cursor_row();
// Places the console cursor (1-based) for the next write.
void console_place_cursor(int row, int column);
