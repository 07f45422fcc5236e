// The title screen behind the menus and the test: the title and date line or the answer box,
// and the pupil's name fields.
#pragma once

// 0 "KORVANE", 1 "V. 1.00", 2 "Pseudonymes", 3 "Vrais Noms", 4 "GUIDE", 5 "LEÇON": indexed by
// the names below, by a test's subject (2, 3) and by 3 + a document's code (1, 2).
extern const char* const title_table[6];
constexpr int title_program = 0;
constexpr int title_version = 1;

enum TitleScreen {
    title_main_menu,
    title_record_card, // with a blank line for the file's name
    title_test,        // the answer box instead of the title and date
};

void draw_title_screen(TitleScreen screen);
