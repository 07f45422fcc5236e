// Mouse reports as the terminal sends them, read by the backend itself (not by ncurses), so that
// every press is acted on at once, however soon or late its release follows.
#pragma once

// The two encodings: X10 (ESC [ M and three bytes, each 32 + a value) and SGR (ESC [ < then
// "button;column;row" and M for a press, m for a release). Cells are 0-based here.
enum PointerEncoding { pointer_x10, pointer_sgr };
// The longest report body that is read.
constexpr int pointer_report_capacity = 24;

struct PointerReport {
    int button;  // 0-2 the buttons, 64 and 65 the wheel up and down, -1 a release (X10)
    bool press;  // a press (or a wheel turn), not a release
    bool motion; // a move with a button held, not a press
    int row;
    int column;
};

// True once body (the bytes after the report's introducer) holds a whole report.
bool pointer_report_complete(PointerEncoding encoding, const unsigned char* body, int length);
// Reads a whole report; false when it is malformed.
bool parse_pointer_report(PointerEncoding encoding, const unsigned char* body, int length,
                          PointerReport* out);
