#include "ui/prompts.h"

#include "console/attend.h"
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

const char* const space_instruction = "Appuyer sur la Barre d'Espacement"_cp;
constexpr const char* yes_no_instruction =
    "Appuyer sur O ou o pour OUI ou sur N ou n ou Échappe pour NON"_cp;
constexpr const char* yes_words = "O ou o pour OUI"_cp;
constexpr const char* no_words = "N ou n ou Échappe pour NON"_cp;
const char* const quit_question = "Retourner au Système ?"_cp;

void clear_status_rows() {
    fill_span(0, 0, 80, blank, attr_text());
    fill_span(24, 0, 80, blank, attr_text());
}

// The instruction on the bottom row goes with what the caller showed (a notice, the score),
// unless that has company already (a help page's box); with nothing shown, the instruction
// itself holds the attention.
void attend_instruction(AttentionKind kind, const char* instruction) {
    const Attention shown = attention_now();
    if (shown.kind == attention_none || shown.kind == attention_selection) {
        attend_centred(kind, 24, instruction);
        return;
    }
    if (shown.also_bottom >= shown.also_top) {
        return;
    }
    const int length = static_cast<int>(std::strlen(instruction));
    const int column = 40 - length / 2;
    attention_also(24, column, 24, column + length - 1);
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
    put_centred(24, space_instruction, attr_text());
    attend_instruction(attention_prompt, space_instruction);
    for (;;) {
        const Key key = read_key(KeyClick::after_first_byte);
        if (key.is(key_space) || key.is(key_escape) || prompt_common_key(key)) {
            break;
        }
    }
    fill_span(24, 0, 80, blank, attr_text());
}

} // namespace

void wait_for_space() {
    flush_keyboard();
    answer_with_space();
}

void wait_for_space_after_notice() {
    answer_with_space();
}

int confirm_yes_no(YesNoQuestion question) {
    flush_keyboard();
    clear_status_rows();
    put_centred(24, yes_no_instruction, attr_text());
    declare_answer_word_zones();
    if (question == confirm_quit) {
        put_boxed_text(12, 29, quit_question, attr_alert());
        attend_text(attention_yes_no, 12, 29, quit_question);
    } else {
        show_answer_notice(notice_abandon);
        const Attention shown = attention_now();
        attention_set(attention_yes_no, shown.row, shown.column, shown.width);
    }
    attend_instruction(attention_yes_no, yes_no_instruction);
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
    fill_span(24, 0, 80, blank, attr_text());
    return answer;
}

void show_problems() {
    const char* notice = " Problème(s) ! "_cp;
    put_text(5, 50, notice, attr_alert());
    attend_text(attention_notice, 5, 50, notice);
    wait_for_space();
}
