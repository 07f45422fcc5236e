#include "ui/answer_box.h"

#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "console/sounds.h"

namespace {

const char* const notice_texts[7] = {
    "     Bonne Réponse !      "_cp, "     Réponse Fausse !     "_cp,
    "                          "_cp, "                          "_cp,
    "   Abandonner ce Test ?   "_cp, "   Mélange des Noms ...   "_cp,
    "  Ce Test est Terminé !   "_cp,
};

constexpr int notice_tones[2] = {495, 264};

} // namespace

void draw_answer_box() {
    draw_box(26, 11, 54, 13);
    put_cell(11, 26, '1', attr_text);
    put_cell(12, 26, '2', attr_text);
    put_cell(13, 26, '3', attr_text);
}

void show_answer_notice(int kind) {
    int attribute = attr_key;
    if (kind == 0) {
        attribute = attr_text;
    } else if (kind >= 5) {
        attribute = attr_alert;
    }
    put_text(11, 28, notice_texts[2], attribute);
    put_text(12, 28, notice_texts[kind], attribute);
    put_text(13, 28, notice_texts[3], attribute);
    if (kind == 0 || kind == 1) {
        tone(notice_tones[kind], 500);
    }
}
