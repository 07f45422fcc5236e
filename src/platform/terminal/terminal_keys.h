// The terminal's keys, bound in the key reader to the codes of key_table.h. Its terminfo entry
// must be loaded.
#pragma once

// The terminal's strings for the program's keys, then the sequences that terminals are known to
// send where the entry binds nothing to them: the entry's own strings always keep their keys.
// Any other key of the terminal's comes out as key_code_unknown.
void terminal_keys_bind();

// Binds the starts of the two mouse report encodings (ESC [ M, ESC [ <) to codes of their own,
// in place of the terminal's kmous, so that the backend reads the reports itself; writes the
// codes (0 when the key reader is full, or when the entry gives those bytes to one of its keys).
void terminal_keys_bind_pointer_reports(int* x10_code, int* sgr_code);
