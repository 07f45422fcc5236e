// Mouse reports as the terminal sends them, read by the backend itself, so that every press is
// acted on at once, however soon or late its release follows.
#pragma once

#include "platform/click_zones.h"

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

// A report being read, from the byte after its introducer.
struct PointerReading {
    PointerEncoding encoding;
    unsigned char body[pointer_report_capacity];
    int length;
};
void pointer_reading_start(PointerReading* reading, PointerEncoding encoding);

// What a press of the first button or a turn of the wheel asks for, at a cell of the terminal.
struct PointerClick {
    int row;
    int column;
    PointerAction action;
};
enum PointerOutcome {
    pointer_unfinished, // the report goes on
    pointer_ignored,    // a release, a move, another button, a malformed report
    pointer_clicked,    // click holds what it asks for
};
// Takes the next byte of the report as it came (raw: an X10 cell past column 94 is a byte that
// may also be a key's). Once the report is whole, says what it asks for; a body as long as the
// room for it is whole (and malformed).
PointerOutcome pointer_reading_take(PointerReading* reading, unsigned char byte,
                                    PointerClick* click);
