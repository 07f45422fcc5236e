#include "ui/answer_box.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/click_zones.h"
#include "platform/video.h"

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

void show_answer_notice(AnswerNotice notice) {
    int attribute = attr_key();
    if (notice == notice_right) {
        attribute = attr_text();
    } else if (notice == notice_shuffling || notice == notice_finished) {
        attribute = attr_alert();
    }
    put_text(11, 28, notice_texts[blank_row_above], attribute);
    put_text(12, 28, notice_texts[notice], attribute);
    put_text(13, 28, notice_texts[blank_row_below], attribute);
    attend_text(attention_notice, 12, 28, notice_texts[notice]);
    if (notice == notice_right || notice == notice_wrong) {
        tone(notice_tones[notice], 500);
        // A tone of no length (pause factor 0), or one that a key typed ahead cuts short, would
        // leave the verdict unseen and unsaid under the next question.
        video_show();
    }
}
