// The pupil's name and today's date: filled in by the record card and at start-up, shown by the
// title screen and written on the score sheet.
#pragma once

// Edited 11 and 8 characters wide.
extern char student_name[15];
extern char student_first_name[10];

extern int today_day;
extern int today_month;
extern int today_year;

void reset_pupil_state();
// The name and first name as the platform's keeper of records knows them, cut to the record
// card's widths; left empty where there is no such keeper.
void take_platform_pupil_name();
