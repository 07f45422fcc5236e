#include "ui/prompts.h"

#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/click_zones.h"
#include "ui/answer_box.h"
#include "ui/common_keys.h"

#include <cstring>

namespace {

constexpr const char* yes_no_instruction =
    "Appuyer sur O ou o pour OUI ou sur N ou n ou Échappe pour NON"_cp;
constexpr const char* yes_words = "O ou o pour OUI"_cp;
constexpr const char* no_words = "N ou n ou Échappe pour NON"_cp;

void clear_status_rows() {
    fill_span(0, 0, 80, blank, attr_text);
    fill_span(24, 0, 80, blank, attr_text);
}

// F5 answers as Escape does; F2 and Ctrl+End do what they do everywhere; any other key buzzes.
// True when the key leaves the prompt.
bool prompt_common_key(Key key) {
    const CommonKey common = handle_common_key(key, true);
    if (common == CommonKey::none) {
        buzz();
    }
    return common == CommonKey::leave;
}

// The instruction's words for each answer are that answer's key for a click or a tap (where the
// pupil has no keyboard, or reaches for the mouse).
void declare_word_zone(const char* words, int key) {
    const char* found = std::strstr(yes_no_instruction, words);
    const int first = 40 - static_cast<int>(std::strlen(yes_no_instruction)) / 2 +
                      static_cast<int>(found - yes_no_instruction);
    click_zone_add(24, first, 24, first + static_cast<int>(std::strlen(words)) - 1, key);
}

void declare_answer_word_zones() {
    click_zones_clear();
    declare_word_zone(yes_words, 'O');
    declare_word_zone(no_words, 'N');
}

void answer_with_space() {
    clear_status_rows();
    put_centred(24, "Appuyer sur la Barre d'Espacement"_cp, attr_text);
    for (;;) {
        const Key key = read_key(KeyClick::after_first_byte);
        if (key.is(key_space) || key.is(key_escape) || prompt_common_key(key)) {
            break;
        }
    }
    fill_span(24, 0, 80, blank, attr_text);
}

} // namespace

void wait_for_space() {
    flush_keyboard();
    answer_with_space();
}

void wait_for_space_after_notice() {
    answer_with_space();
}

int confirm_yes_no(int kind) {
    flush_keyboard();
    clear_status_rows();
    put_centred(24, yes_no_instruction, attr_text);
    declare_answer_word_zones();
    if (kind == 0) {
        put_boxed_text(12, 29, "Retourner au Système ?"_cp, attr_alert);
    } else {
        show_answer_notice(4);
    }
    int answer = -1;
    while (answer < 0) {
        const Key key = read_key(KeyClick::after_first_byte);
        if (key.is('O') || key.is('o')) {
            answer = answer_yes;
        } else if (key.is('N') || key.is('n') || key.is(key_escape) || prompt_common_key(key)) {
            answer = answer_no;
        }
    }
    click_zones_clear();
    fill_span(24, 0, 80, blank, attr_text);
    return answer;
}

void show_problems() {
    put_text(5, 50, " Problème(s) ! "_cp, attr_alert);
    wait_for_space();
}
