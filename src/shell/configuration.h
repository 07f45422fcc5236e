// The configuration file KORVANE.CFG: the mode read at start-up and written at every exit.
#pragma once

void read_config();
void write_config();
// Removes the temporary files that quits killed while they wrote KORVANE.CFG left beside it.
void remove_config_leftovers();
