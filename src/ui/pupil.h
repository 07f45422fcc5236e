// What the program knows of the pupil: the record card's three fields, filled in on the card
// (the name and first name may come from the platform), and the day of the session, read at
// start-up. The title screen shows the name; the score sheet writes all of it.
#pragma once

struct Pupil {
    char student_name[15];       // edited 11 characters wide
    char student_first_name[10]; // 8 wide
    char sheet_file_name[15];    // 13 wide: the file that the score sheet is appended to
    int today_day;
    int today_month;
    int today_year;
};

Pupil& pupil();
void reset_pupil_state();
// The name and first name as the platform's keeper of records knows them, cut to the record
// card's widths; left empty where there is no such keeper.
void take_platform_pupil_name();
// The score-sheet file that a teacher's settings give the class, if they give one.
void take_class_sheet_file();
