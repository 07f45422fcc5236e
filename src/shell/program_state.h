// The program's state as a whole. Each room owns its own (one struct, static, at its start
// value when the program starts); this puts every room back to its start value, so that each
// run in a test starts as the program does.
#pragma once

void reset_program_state();
// Hands the lower layers what they call upward: the orderly exit, the press-Space wait, what
// keeps a changed mode.
void connect_layers();
