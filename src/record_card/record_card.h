// The record card: the pupil's name, first name and score-sheet file.
#pragma once

// Edited 11, 8 and 13 characters wide; shown on the title screen and the score sheet.
extern char student_name[15];
extern char student_first_name[10];
extern char sheet_file_name[15];

// "Nom", "Prénom", "Fichier": fields 1, 2 and 3.
extern const char* const field_name_table[3];

// Runs the card until the pupil leaves it; returns 0.
int record_card();
// Field 0 draws the file line; fields 1, 2 and 3 edit the name, first name and file name.
void edit_card_field(int field);
