// Help pages and the About box.
#pragma once

// The help pages of KORVANE.AID (page p is its lines 15p to 15p + 14), one for each screen that
// has a help key, and the About box.
enum HelpPage {
    help_about_box = -1,
    help_main_menu = 0,
    help_guide = 1,
    help_lesson = 2,
    help_record_card = 3,
    help_question = 4,
    help_line_editor = 5,
};

void show_help(HelpPage page);
void draw_help_page(HelpPage page);
void show_editor_help(int cursor_shape);
