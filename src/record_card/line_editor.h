// The one-line editor of the record card's fields.
#pragma once

// Edits the field whose first cell is at (row, column) in place: cells 0 ... last, so buffer
// holds last + 2 bytes; on return it holds last + 1 characters, padded with blanks. Returns
// edit_entered when the pupil leaves with Enter (or Ctrl+J), edit_cancelled with Escape or F5;
// the buffer keeps its changes either way.
constexpr int edit_entered = 0;
constexpr int edit_cancelled = -1;
int edit_line(int row, int column, char* buffer, int last);
