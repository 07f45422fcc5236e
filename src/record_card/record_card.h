// The record card: the pupil's name, first name and score-sheet file.
#pragma once

// Its three fields are the pupil's (ui/pupil.h).

// Runs the card until the pupil leaves it; returns 0.
int record_card();
