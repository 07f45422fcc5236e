#include "console/cells.h"

#include "platform/video.h"

#include <cstdio>
#include <cstring>

namespace {

void put_cell_here(int character, int attribute);
void put_glyph_here(int character, int attribute);

// The cell a glyph code draws, or -1 for glyph_keep.
int glyph_cell(int character) {
    switch (character & 0xFF) {
    case glyph_keep:
        return -1;
    case glyph_up:
        return 0x18;
    case glyph_down:
        return 0x19;
    case glyph_right:
        return 0x1A;
    case glyph_left:
        return 0x1B;
    case glyph_blank:
    case 0x00:
        return blank;
    default:
        return character & 0xFF;
    }
}

void put_cell_here(int character, int attribute) {
    video_write_cells(character & 0xFF, attribute & 0xFF, 1);
}

void put_glyph_here(int character, int attribute) {
    const int cell = glyph_cell(character);
    if (cell >= 0) {
        put_cell_here(cell, attribute);
    }
}

} // namespace

void set_video_mode() {
    video_set_mode();
}

void set_cursor(int row, int column) {
    video_set_cursor(row & 0xFF, column & 0xFF);
}

void fill_span(int row, int column, int count, int character, int attribute) {
    set_cursor(row, column);
    video_write_cells(character & 0xFF, attribute & 0xFF, count);
}

void put_cell(int row, int column, int character, int attribute) {
    set_cursor(row, column);
    put_cell_here(character, attribute);
}

void put_glyph(int row, int column, int character, int attribute) {
    set_cursor(row, column);
    put_glyph_here(character, attribute);
}

void put_text(int row, int column, const char* text, int attribute) {
    for (int i = 0; text[i] != 0; ++i) {
        put_cell(row, column + i, static_cast<unsigned char>(text[i]), attribute);
    }
}

void put_glyph_text(int row, int column, const char* text, int attribute) {
    for (int i = 0; text[i] != 0; ++i) {
        put_glyph(row, column + i, static_cast<unsigned char>(text[i]), attribute);
    }
}

void put_number(int row, int column, int value, int attribute) {
    int shift = 0;
    if (value > 9 && value < 100) {
        shift = 1;
    }
    if (value > 99) {
        shift = 2;
    }
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", value);
    put_text(row, column - shift, digits, attribute);
}

void put_centred(int row, const char* text, int attribute) {
    const int length = static_cast<int>(std::strlen(text));
    put_text(row, 40 - length / 2, text, attribute);
}
