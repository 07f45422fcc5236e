// Where each screen update leaves the terminal's cursor, for a screen reader that follows it
// (Fenrir, a console reader, speaks the word under the cursor when it moves along a row, the
// whole line when it moves to another row, and the new text when text changes). Hidden, the
// cursor stands where the pupil's attention is, so that a sighted pupil sees nothing and a
// pupil who listens hears that place.
#pragma once

#include "platform/attention.h"
#include "platform/video.h"

struct CursorPlace {
    int row; // in our 80x25 cells; -1: wherever the cells written last left it
    int column;
    bool shown; // the program's own cursor (the line editor's), shown
};

enum CursorStep {
    cursor_arrives,   // the cells, and the cursor at its place
    cursor_row_first, // that row's cells, and the cursor at the row's start; the rest next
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

// Where a new attention goes first, for a reader that says a changed screen's new text row by
// row from the top: its lead (what names the screen, or a question's sentence with its
// answers) before the rest, the top bar above it included. An update of its own writes the
// lead's rows that changed and leaves the cursor on the lead's first row; where that row did
// not change, the cursor alone goes there, and the reader says that row. The rest follows in
// the next update.
struct LeadPlan {
    bool first;             // such an update goes first
    bool rows[screen_rows]; // the rows it writes
    CursorPlace place;      // where it leaves the cursor
};

// shown: the cells the terminal shows now; cells: the screen being sent; last: where the
// previous update left the cursor.
LeadPlan plan_lead(const Attention& attention, const unsigned char* shown,
                   const unsigned char* cells, const CursorPlace& last);
