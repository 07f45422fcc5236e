// The title screen behind the menus and the test: the title and date line or the answer box,
// and the pupil's name fields.
#pragma once

// 0 "KORVANE", 1 "V. 1.00", 2 "Pseudonymes", 3 "Vrais Noms", 4 "GUIDE", 5 "LEÇON".
extern const char* const title_table[6];

enum TitleScreen {
    title_main_menu,
    title_record_card, // with a blank line for the file's name
    title_test,        // the answer box instead of the title and date
};

void draw_title_screen(TitleScreen screen);
