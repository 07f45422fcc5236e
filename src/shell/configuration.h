// The configuration files: KORVANE.CFG, the mode read at start-up and written at every exit;
// KORVANE.CLM beside it, whether the pupil chose calm mode.
#pragma once

void read_config();
void write_config();
// Calm mode as the pupil last chose it ("1" chosen, "0" left; no file: never chosen).
void read_calm_config();
// Only when the choice changed: a pupil who never asks for calm mode gets no file for it.
void write_calm_config();
void reset_configuration_state();
