/*
 * Draws the fixed text of the title screen from the shared pupil record, reading no keys. Each box
 * goes down first and its values are written over the blanks, so that order matters.
 */
#include "ui/title_screen.h"

#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "ui/answer_box.h"
#include "ui/pupil.h"

#include "korvane_version.h"

namespace {

void draw_date_line(int row, int column);

void draw_date_line(int row, int column) {
    put_boxed_text(row, column, "Date:           "_cp, attr_key());
    // The zeros pad one-digit values: day 5 lands at column + 7, after the 0, and reads 05.
    put_text(row, column + 6, "0 /0 /    "_cp, attr_text());
    put_number(row, column + 7, pupil().today_day, attr_text());
    put_number(row, column + 10, pupil().today_month, attr_text());
    put_number(row, column + 14, pupil().today_year, attr_text());
}

} // namespace

const char* const title_table[6] = {"KORVANE"_cp,     "V. " KORVANE_DISPLAY_VERSION ""_cp,
                                    "Pseudonymes"_cp, "Vrais Noms"_cp,
                                    "GUIDE"_cp,       "LEÇON"_cp};

void draw_title_screen(TitleScreen screen) {
    fill_span(24, 0, 80, blank, attr_text());
    if (screen == title_test) {
        draw_answer_box();
    } else {
        put_boxed_text(6, 9, "KORVANE         "_cp, attr_frame());
        // The box spans columns 9 to 24, leaving seven cells for the version.
        put_text(6, 18, title_table[title_version], attr_key());
        draw_date_line(6, 55);
    }
    if (screen == title_record_card) {
        put_boxed_text(12, 29, "                      "_cp, attr_text());
    }
    put_boxed_text(18, 9, "Nom:            "_cp, attr_text());
    // Eleven characters fill columns 14 to 24, exactly the box's end.
    put_text(18, 14, pupil().student_name, attr_key());
    put_boxed_text(18, 55, "Prénom:         "_cp, attr_text());
    put_text(18, 63, pupil().student_first_name, attr_key());
}
