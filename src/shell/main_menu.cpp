#include "shell/main_menu.h"

#include "console/calm_mode.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/random.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/attention.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "quiz/score.h"
#include "quiz/test_selection.h"
#include "reading/viewer.h"
#include "record_card/record_card.h"
#include "ui/key_bars.h"
#include "ui/prompts.h"
#include "ui/quit.h"
#include "ui/title_screen.h"

namespace {

// At most 26 characters each, so that a banner at column 49 keeps its box on the screen.
const char* const banner_texts[6] = {
    "Ventoria"_cp,
    "Pseudonymes et Vrais Noms"_cp,
    "Qui se cache derrière ?"_cp,
    "150 noms à découvrir"_cp,
    "Lisez le Guide avec F6"_cp,
    "Testez-vous avec F9 !"_cp,
};

// The idle banner's picks of colour and text: each pick is held for a few banners.
struct BannerPicks {
    int last_pick;
    int colour_count;
    int text_count;
};

BannerPicks banner = {};

const int main_menu_extra_keys[3] = {'+', '-', '0'};

void change_pause_factor(int key) {
    if (key == '+') {
        set_pause_factor(pause_factor() >= 10 ? 1 : pause_factor() + 1);
    } else if (key == '-') {
        set_pause_factor(pause_factor() <= 1 ? 10 : pause_factor() - 1);
    } else {
        set_pause_factor(0);
    }
}

void run_menu_action(int entry) {
    switch (entry) {
    case 0:
        view_pages(guide_document);
        break;
    case 1:
        view_pages(lesson_document);
        break;
    case 2:
        record_card();
        break;
    case 3:
        select_test();
        break;
    default:
        show_score();
        break;
    }
}

// One banner drawn over the screen, held, and left there.
void show_banner() {
    const int colours[3] = {attr_text(), attr_key(), attr_frame()};
    int column = 0;
    int row = 0;
    int hold = 0;
    do {
        column = random_below(50);
        row = random_below(15);
        hold = random_below(30);
    } while (column < 5 || row < 10);
    const int colour = colours[pick_banner_index(3)];
    const char* text = banner_texts[pick_banner_index(6)];
    put_boxed_text(row, column, text, colour);
    const int polls = column * hold * pause_factor();
    if (polls > 0) {
        wait_polls_or_key(polls);
    } else {
        // Held for no time, it still reaches the screen once: banners flicker by, and the
        // program sleeps until the next screen update instead of drawing in a loop.
        video_show_or_key();
    }
}

// The menu's wait for a key: banner after banner while no key is pending. Each is taken away
// and the next drawn before the screen is next updated, so that one update replaces the one
// by the other: banners follow one another with no pause in between, and an idle menu sends
// (and wakes for) one update a banner, not two.
void idle_banners() {
    unsigned char screen[screen_bytes];
    video_save_screen(screen);
    for (;;) {
        show_banner();
        if (keyboard_pending()) {
            break;
        }
        video_restore_screen(screen);
    }
    video_restore_screen(screen);
}

const BarScreen main_menu_screen = {labels_main_menu, help_main_menu, main_menu_extra_keys,
                                    idle_banners};
// In calm mode the menu waits for its key with nothing on the move.
const BarScreen calm_main_menu_screen = {labels_main_menu, help_main_menu, main_menu_extra_keys,
                                         nullptr};

} // namespace

void reset_main_menu_state() {
    banner = {};
}

int pick_banner_index(int range) {
    if (range == 3) {
        if (banner.colour_count == 3 || banner.last_pick >= 3) {
            banner.colour_count = 0;
            banner.last_pick = random_below(3);
        } else {
            ++banner.colour_count;
        }
    } else {
        if (banner.text_count == 6) {
            banner.text_count = 0;
            banner.last_pick = random_below(6);
        } else {
            ++banner.text_count;
        }
    }
    return banner.last_pick;
}

void idle_banner() {
    unsigned char screen[screen_bytes];
    video_save_screen(screen);
    show_banner();
    video_restore_screen(screen);
}

void main_menu() {
    const BarScreen* screen = calm_mode() ? &calm_main_menu_screen : &main_menu_screen;
    BarSelection selection = {top_bar, 0};
    for (;;) {
        draw_backdrop();
        draw_title_screen(title_main_menu);
        attend_selected_entry(screen->label_set, &selection);
        // The title and date line names the menu, before its selected entry.
        attention_heading(6, 0, 6, screen_columns - 1);
        bool redraw = false;
        while (!redraw) {
            const SchemeResult result = run_key_scheme(screen, &selection);
            switch (result.outcome) {
            case scheme_redraw:
                redraw = true;
                break;
            case scheme_leave:
                if (confirm_yes_no(confirm_quit) == answer_yes) {
                    quit_program();
                }
                redraw = true;
                break;
            case scheme_action:
                run_menu_action(result.value);
                redraw = true;
                break;
            case scheme_extra:
                change_pause_factor(result.value);
                break;
            default:
                break;
            }
        }
    }
}
