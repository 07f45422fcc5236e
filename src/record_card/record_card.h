// The record card: the pupil's name, first name and score-sheet file.
#pragma once

// Edited 13 characters wide; the pupil's name fields are in ui/pupil.h.
extern char sheet_file_name[15];

// "Nom", "Prénom", "Fichier": fields 1, 2 and 3.
extern const char* const field_name_table[3];

// Runs the card until the pupil leaves it; returns 0.
int record_card();
// Field 0 draws the file line; fields 1, 2 and 3 edit the name, first name and file name.
void edit_card_field(int field);
void reset_record_card_state();
