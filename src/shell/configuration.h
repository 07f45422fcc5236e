// The configuration files: KORVANE.CFG, the mode read at start-up and written at every exit;
// KORVANE.CLM beside it, whether the pupil chose calm mode. In a teacher's class both are the
// pupil's own, and the class folder's are read where the pupil has none.
#pragma once

void read_config();
void write_config();
// The mode written as soon as a key changes it, where the program may be ended without its
// exit: without the exit's notice, and only when it differs from what the file was last given.
void write_config_at_once();
// Removes the temporary files that quits killed while they wrote KORVANE.CFG (or KORVANE.CLM)
// left beside it.
void remove_config_leftovers();
// Calm mode as the pupil last chose it ("1" chosen, "0" left; no file: never chosen).
void read_calm_config();
// Only when the pupil's choice differs from the file's: a pupil who never says a word of calm
// mode gets no file for it.
void write_calm_config();
void reset_configuration_state();
