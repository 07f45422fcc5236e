// The title screen behind the menus and the test: the title and date line or the answer box,
// and the pupil's name fields.
#pragma once

// 0 "KORVANE", 1 "V. 1.00", 2 "Pseudonymes", 3 "Vrais Noms", 4 "GUIDE", 5 "LEÇON".
extern const char* const title_table[6];

// kind 0 the main menu, 1 the record card (a blank file line), 2 and 3 a test of that subject
// (the answer box instead of the title and date).
void draw_title_screen(int kind);
