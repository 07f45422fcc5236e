// The configuration file KORVANE.CFG: the mode read at start-up and written at every exit.
#pragma once

void read_config();
void write_config();
// The mode written as soon as a key changes it, where the program may be ended without its
// exit: without the exit's notice, and only when it differs from what the file was last given.
void write_config_at_once();
// Removes the temporary files that quits killed while they wrote KORVANE.CFG left beside it.
void remove_config_leftovers();
