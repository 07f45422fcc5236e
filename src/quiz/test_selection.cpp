#include "quiz/test_selection.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "quiz/test_run.h"
#include "ui/common_keys.h"
#include "ui/key_bars.h"

namespace {

void draw_selection_box(int step);

const char* const selection_headings[2] = {"Test portant sur:"_cp, "Longueur du Test:"_cp};

// Step s shows slot s on row 12 and slot s + 2 on row 13. The leading glyph of the 75 option
// keeps its cell, so that 75 and 150 end in the same column.
const char* const selection_options[4] = {" Les Pseudonymes"_cp, "∙ 75 Questions "_cp,
                                          " Les Vrais Noms "_cp, " 150 Questions "_cp};

// The highlighted option holds the attention; the box with its heading and the other option
// goes with it.
void show_options(int step, int highlighted) {
    put_glyph_text(12, 33, selection_options[step], highlighted == 0 ? attr_select() : attr_text());
    put_text(13, 33, selection_options[step + 2], highlighted == 1 ? attr_select() : attr_text());
    attend_text(attention_option, 12 + highlighted, 33, selection_options[step + 2 * highlighted]);
    attention_also(11, 30, 13, 49);
}

// What a key does to the highlight, or -1 when it is not a direction key.
int moved_highlight(int scan, int highlighted) {
    switch (scan) {
    case scan_up:
    case scan_down:
    case scan_left:
    case scan_right:
    case scan_page_up:
    case scan_page_down:
        return 1 - highlighted;
    case scan_home:
        return 0;
    case scan_end:
        return 1;
    default:
        return -1;
    }
}

// Outcome of one key at a step.
constexpr int key_leaves = -2;
constexpr int key_stays = -1;

// Returns the option chosen (0 or 1), key_leaves or key_stays; moves the highlight.
int read_selection_key(int* highlighted) {
    const Key key = read_key(KeyClick::after_first_byte);
    if (key.is('1') || key.is('2')) {
        return key.byte - '1';
    }
    if (key.is(key_enter)) {
        return *highlighted;
    }
    if (key.is(key_escape)) {
        return key_leaves;
    }
    if (!key.extended()) {
        buzz();
        return key_stays;
    }
    const int moved = moved_highlight(key.scan, *highlighted);
    if (moved >= 0) {
        *highlighted = moved;
        return key_stays;
    }
    const CommonKey common = handle_common_key(key, true);
    if (common == CommonKey::leave) {
        return key_leaves;
    }
    if (common == CommonKey::none) {
        buzz();
    }
    return key_stays;
}

// One step: the option chosen, or key_leaves.
int choose_option(int step) {
    flush_keyboard();
    int highlighted = 0;
    draw_selection_box(step);
    for (;;) {
        show_options(step, highlighted);
        const int choice = read_selection_key(&highlighted);
        if (choice != key_stays) {
            return choice;
        }
    }
}

// The prompt rows, the box, the heading of the step (0 subject, 1 length) and its digits.
void draw_selection_box(int step) {
    fill_span(0, 0, 80, blank, attr_text());
    show_escape_hint();
    fill_span(24, 0, 80, blank, attr_text());
    put_centred(24, "Appuyer sur 1 ou sur 2 ou Sélectionner et appuyer sur Entrée"_cp, attr_text());
    draw_box(31, 11, 49, 13);
    put_text(11, 32, selection_headings[step], attr_frame());
    put_text(12, 31, "1", attr_key());
    put_text(13, 31, "2", attr_key());
}

} // namespace

int select_test() {
    const int subject = choose_option(0);
    if (subject == key_leaves) {
        return 0;
    }
    test_state().test_subject = subject == 0 ? subject_pen_names : subject_real_names;
    const int length = choose_option(1);
    if (length == key_leaves) {
        return 0;
    }
    test_state().question_count = length == 0 ? 75 : 150;
    draw_backdrop();
    run_test();
    return 0;
}
