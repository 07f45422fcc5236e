// The main menu, the title screen and the idle banner.
#pragma once

// 0 "KORVANE", 1 "V. 1.00", 2 "Pseudonymes", 3 "Vrais Noms", 4 "GUIDE", 5 "LEÇON".
extern const char* const title_table[6];

[[noreturn]] void main_menu();
void draw_title_screen(int kind);
void draw_date_line(int row, int column);
void draw_answer_box();
void idle_banner();
int pick_banner_index(int range);
void reset_main_menu_state();
