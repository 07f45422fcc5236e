#include "ui/prompts.h"

#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/keyboard.h"
#include "ui/answer_box.h"
#include "ui/key_bars.h"
#include "ui/quit.h"

namespace {

void clear_status_rows() {
    fill_span(0, 0, 80, blank, attr_text);
    fill_span(24, 0, 80, blank, attr_text);
}

// The keys every prompt shares: F2 switches the sound, Ctrl+End quits, other extended keys
// buzz. Returns the scan code so the prompt can take F5 for itself, or 0 when handled.
int prompt_extended_key() {
    const int scan = keyboard_read();
    if (scan == scan_f5) {
        return scan;
    }
    if (scan == scan_f2) {
        toggle_sound();
    } else if (scan == scan_ctrl_end) {
        quit_program();
    } else {
        buzz();
    }
    return 0;
}

} // namespace

void wait_for_space() {
    flush_keyboard();
    clear_status_rows();
    put_centred(24, "Appuyer sur la Barre d'Espacement"_cp, attr_text);
    for (;;) {
        const int key = keyboard_read();
        key_click(100);
        if (key == key_space || key == key_escape) {
            break;
        }
        if (key == 0) {
            if (prompt_extended_key() == scan_f5) {
                break;
            }
        } else {
            buzz();
        }
    }
    fill_span(24, 0, 80, blank, attr_text);
}

int confirm_yes_no(int kind) {
    flush_keyboard();
    clear_status_rows();
    put_centred(24, "Appuyer sur O ou o pour OUI ou sur N ou n ou Échappe pour NON"_cp, attr_text);
    if (kind == 0) {
        put_boxed_text(12, 29, "Retourner au Système ?"_cp, attr_alert);
    } else {
        show_answer_notice(4);
    }
    int answer = -1;
    while (answer < 0) {
        const int key = keyboard_read();
        key_click(100);
        if (key == 'O' || key == 'o') {
            answer = 0;
        } else if (key == 'N' || key == 'n' || key == key_escape) {
            answer = 1;
        } else if (key == 0) {
            if (prompt_extended_key() == scan_f5) {
                answer = 1;
            }
        } else {
            buzz();
        }
    }
    fill_span(24, 0, 80, blank, attr_text);
    return answer;
}

void show_problems() {
    put_text(5, 50, " Problème(s) ! "_cp, attr_alert);
    wait_for_space();
}
