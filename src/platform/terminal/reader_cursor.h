// Where each screen update leaves the terminal's cursor, for a screen reader that follows it
// (Fenrir, a console reader, speaks the word under the cursor when it moves along a row, the
// whole line when it moves to another row, and the new text when text changes). Hidden, the
// cursor stands where the pupil's attention is, so that a sighted pupil sees nothing and a
// pupil who listens hears that place.
#pragma once

#include "platform/attention.h"

struct CursorPlace {
    int row; // in our 80x25 cells; -1: wherever the cells written last left it
    int column;
    bool shown; // the program's own cursor (the line editor's), shown
};

enum CursorStep {
    cursor_arrives,   // the cells, and the cursor at its place
    cursor_row_first, // the cursor alone, at the start of its new row; the cells wait
};

struct CursorPlan {
    CursorStep step;
    CursorPlace place;
};

// cells: the screen being sent (80x25 character/attribute pairs); text_changed: whether any
// character differs from what the terminal showed; last: where the previous update left the
// cursor. The program's cursor (program_row, program_column) counts when shape is not hidden.
// Any step but cursor_arrives wants the next update soon after it.
CursorPlan plan_cursor(const Attention& attention, const unsigned char* cells, bool text_changed,
                       int program_row, int program_column, int shape, const CursorPlace& last);
