// The record card: the pupil's name, first name and score-sheet file.
#pragma once

// Edited 13 characters wide; the pupil's name fields are in ui/pupil.h.
extern char sheet_file_name[15];

// Runs the card until the pupil leaves it; returns 0.
int record_card();
void reset_record_card_state();
