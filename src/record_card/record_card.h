// The record card: the pupil's name, first name and score-sheet file.
#pragma once

// Edited 11, 8 and 13 characters wide; shown on the title screen and the score sheet.
extern char student_name[15];
extern char student_first_name[10];
extern char sheet_file_name[15];

int record_card();
