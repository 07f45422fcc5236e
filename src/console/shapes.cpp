#include "console/shapes.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"

#include <cstring>

constexpr int full_block = 0xDB;
constexpr int lower_half = 0xDC;
constexpr int upper_half = 0xDF;
constexpr int light_shade = 0xB0;
constexpr int medium_shade = 0xB1;

void draw_backdrop() {
    fill_span(0, 0, 80, blank, attr_text());
    fill_span(24, 0, 80, blank, attr_text());
    fill_span(1, 0, 80, lower_half, attr_frame());
    for (int row = 2; row <= 22; ++row) {
        put_cell(row, 0, full_block, attr_frame());
        put_cell(row, 79, full_block, attr_frame());
    }
    fill_span(23, 0, 80, upper_half, attr_frame());
    for (int row = 2; row <= 21; ++row) {
        fill_span(row, 1, 2, light_shade, attr_shadow);
        fill_span(row, 3, 76, medium_shade, attr_select());
    }
    fill_span(22, 1, 78, light_shade, attr_shadow);
}

void draw_box(int left, int top, int right, int bottom) {
    const int inner = right - left + 2;
    put_cell(bottom + 1, left - 2, full_block, attr_frame());
    fill_span(bottom + 1, left - 1, inner, lower_half, attr_frame());
    put_cell(bottom + 1, right + 1, full_block, attr_frame());
    for (int row = bottom; row >= top; --row) {
        put_cell(row, left - 2, full_block, attr_frame());
        fill_span(row, left - 1, inner, blank, attr_frame());
        put_cell(row, right + 1, full_block, attr_frame());
        fill_span(row, right + 2, 2, light_shade, attr_shadow);
    }
    put_cell(top - 1, left - 2, full_block, attr_frame());
    fill_span(top - 1, left - 1, inner, upper_half, attr_frame());
    put_cell(top - 1, right + 1, full_block, attr_frame());
    fill_span(top - 1, right + 2, 2, light_shade, attr_shadow);
    fill_span(top - 2, left, right - left + 4, light_shade, attr_shadow);
}

void put_boxed_text(int row, int column, const char* text, int attribute) {
    const int length = static_cast<int>(std::strlen(text));
    draw_box(column, row, column + length, row);
    put_text(row, column, text, attribute);
}

// A text of odd length would end on the box's last column, against its frame; a screen reader
// then reads its last sign with the frame's glyphs as one run of symbols ("11 colon"), so the
// box takes one column more on the right, and the text stays where it is.
void put_boxed_centred(int row, const char* text, int attribute) {
    const int length = static_cast<int>(std::strlen(text));
    draw_box(40 - length / 2, row, 40 + length / 2 + length % 2, row);
    put_centred(row, text, attribute);
}

void show_patience() {
    fill_span(24, 0, 80, blank, attr_text());
    const char* notice = "Patience !"_cp;
    put_centred(24, notice, attr_frame());
    attend_centred(attention_notice, 24, notice);
}

void show_escape_hint() {
    fill_span(0, 0, 80, blank, attr_text());
    put_centred(0, "Appuyer sur Échappe pour Annuler"_cp, attr_frame());
}
