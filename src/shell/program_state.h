// Puts every global of the program back to its start value, so that each run in a test
// starts as the program does.
#pragma once

void reset_program_state();
// Hands the lower layers what they call upward: the orderly exit, the press-Space wait.
void connect_layers();
