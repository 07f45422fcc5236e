#include "ui/answer_box.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/click_zones.h"
#include "platform/video.h"

#include <cstring>

namespace {

const char* const notice_texts[7] = {
    "     Bonne Réponse !      "_cp, "     Réponse Fausse !     "_cp,
    "                          "_cp, "                          "_cp,
    "   Abandonner ce Test ?   "_cp, "   Mélange des Noms ...   "_cp,
    "  Ce Test est Terminé !   "_cp,
};

constexpr int blank_row_above = 2;
constexpr int blank_row_below = 3;

// The tones of notice_right and notice_wrong.
constexpr int notice_tones[2] = {495, 264};

constexpr int first_answer_row = 11;
constexpr int notice_column = 28;
constexpr int digit_column = 26;
constexpr int box_right = 54;

} // namespace

void draw_answer_box() {
    draw_box(digit_column, first_answer_row, box_right, first_answer_row + 2);
    for (int slot = 0; slot < 3; ++slot) {
        put_cell(first_answer_row + slot, digit_column, '1' + slot, attr_text());
    }
}

void declare_answer_zones() {
    for (int slot = 0; slot < 3; ++slot) {
        const int row = first_answer_row + slot;
        click_zone_add(row, digit_column, row, box_right, '1' + slot);
    }
}

namespace {

// The notice's lower row: the text centred under the notice's words (from the answers' column
// when it is longer), as far as the box's right edge.
void put_under_notice(const char* text, int attribute) {
    const int length = static_cast<int>(std::strlen(text));
    const int width = static_cast<int>(std::strlen(notice_texts[blank_row_below]));
    const int column = length < width ? notice_column + (width - length) / 2 : notice_column;
    put_text(13, column, text, attribute);
}

// The lower row as the notice left it, and the box's last cell beside it.
void clear_under_notice(int attribute) {
    put_text(13, notice_column, notice_texts[blank_row_below], attribute);
    put_cell(13, box_right, blank, attr_frame());
}

} // namespace

void show_answer_notice(AnswerNotice notice, const char* under) {
    int attribute = attr_key();
    if (notice == notice_right) {
        attribute = attr_text();
    } else if (notice == notice_shuffling || notice == notice_finished) {
        attribute = attr_alert();
    }
    put_text(11, 28, notice_texts[blank_row_above], attribute);
    put_text(12, 28, notice_texts[notice], attribute);
    put_text(13, 28, notice_texts[blank_row_below], attribute);
    if (under != nullptr) {
        // The notice reaches the screen first: a reader that speaks what changes then hears the
        // text under it as new, even where the answer on that row was the same name.
        video_show_or_key();
        put_under_notice(under, attribute);
    }
    attend_text(attention_notice, 12, 28, notice_texts[notice]);
    if (under != nullptr) {
        attention_also(13, notice_column, 13, box_right);
    }
    if (notice == notice_right || notice == notice_wrong) {
        tone(notice_tones[notice], 500);
        // A tone of no length (pause factor 0), or one that a key typed ahead cuts short, would
        // leave the verdict unseen and unsaid under the next question.
        video_show();
    }
    if (under != nullptr) {
        clear_under_notice(attribute);
    }
}
