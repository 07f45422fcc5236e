#include "quiz/score.h"

#include "console/attend.h"
#include "console/calm_mode.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/video.h"
#include "quiz/question.h"
#include "quiz/test_run.h"
#include "ui/prompts.h"

#include <cstdio>

const char* const rating_table[11] = {
    "Hyper Nul"_cp, "Nul"_cp,        "Médiocre"_cp, "Mal"_cp,       "Assez Mal"_cp, "Moyen"_cp,
    "Passable"_cp,  "Assez Bien"_cp, "Bien"_cp,     "Très Bien"_cp, "Bravo"_cp,
};

namespace {

void show_score_line(int index);

const char* const no_score_notice = "Aucun Score Effectué !"_cp;

// Score bands: band b holds the scores up to band_tops[b] above the previous band's top. A
// 75-question test has its own words for the bands up to 100.
constexpr int band_count = 11;
constexpr int band_tops[band_count] = {10, 30, 50, 70, 100, 120, 130, 140, 144, 149, 150};
constexpr int short_test_bands = 5;
constexpr int short_test_ratings[short_test_bands] = {0, 3, 5, 7, 9};

// "Score: ... points sur ..., <rating> !" boxed and centred on row 12.
void show_score_line(int index) {
    char line[64];
    const TestState& test = test_state();
    std::snprintf(line, sizeof line, "Score: %d points sur %d, %s !", test.score,
                  test.question_count, rating_table[index]);
    put_boxed_centred(12, line, attr_key());
    attend_centred(attention_score, 12, line);
}

} // namespace

int rate_score() {
    const TestState& test = test_state();
    int band = 0;
    while (band < band_count - 1 && test.score > band_tops[band]) {
        ++band;
    }
    return test.question_count == 75 && band < short_test_bands ? short_test_ratings[band] : band;
}

void show_rated_score() {
    if (test_state().score == -1) {
        put_boxed_text(12, 29, no_score_notice, attr_alert());
        attend_text(attention_notice, 12, 29, no_score_notice);
    } else {
        show_score_line(rate_score());
    }
}

void zoom_animation() {
    unsigned char screen[screen_bytes];
    video_save_screen(screen);
    int left = 19;
    int top = 11;
    int right = 61;
    int bottom = 13;
    int frequency = 200;
    int step_length = 100;
    while (top > 4) {
        if (!calm_mode()) {
            draw_box(left, top, right, bottom);
        }
        tone(frequency, step_length * pause_factor());
        left -= 2;
        --top;
        right += 2;
        ++bottom;
        frequency += 20;
        step_length -= 10;
    }
    while (top < 13) {
        video_restore_screen(screen);
        // In calm mode no frame is seen (a screen reader would say each one); every frame's
        // tone still plays.
        if (!calm_mode()) {
            draw_box(left, top, right, bottom);
        }
        tone(frequency, step_length * pause_factor());
        left += 2;
        ++top;
        right -= 2;
        --bottom;
        frequency -= 20;
        step_length += 10;
    }
    video_restore_screen(screen);
}

void show_score() {
    fill_span(0, 0, 80, blank, attr_text());
    zoom_animation();
    show_rated_score();
    wait_for_space();
}
