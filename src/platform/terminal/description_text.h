// The strings of a terminal's description as the terminal must get them. A string without
// parameters may still hold an expression (some descriptions keep state in variables, or
// spell a percent sign as %%): it is worked out as the formatter would. A '%' that starts no
// well-formed expression (Tektronix's ESC % ! 1, a trailing %) is a byte of the terminal's own
// and goes out as it is. Delays ("$<5>") are for slow serial lines and are never sent.
#pragma once

// True when text's '%' codes make a well-formed expression without parameters: every code
// known, nothing taken from an empty stack, every %? closed by %;.
bool holds_expression(const char* text);
// The length of the delay at text ("$<5>", "$<2*/>"), 0 where text starts none.
int delay_length(const char* text);
// A string of the description without parameters, worked out where it holds an expression.
// The result may be the formatter's own buffer: it lasts until the next formatting.
const char* worked_out(const char* text);
// text worked out and without its delays, into out. Returns its length, or -1 when it does not
// fit in capacity bytes (out then holds nothing useful).
int terminal_bytes(const char* text, char* out, int capacity);
