#include "platform/terminal/pointer_map.h"

#include "platform/terminal/key_decoder.h"
#include "platform/video.h"

#include <cstring>

namespace {

// Where the bars' entries start (their key names), as every bar screen draws them.
constexpr int top_bar_columns[5] = {4, 19, 33, 49, 64};
constexpr int bottom_bar_columns[5] = {4, 18, 34, 48, 63};
constexpr int top_row = 0;
constexpr int bottom_row = screen_rows - 1;
// The question screen's answer box: digits 1-3 in column 26 of rows 11-13, the box to 54.
constexpr int answer_first_row = 11;
constexpr int answer_column = 26;
constexpr int answer_last_column = 54;
// The page viewer's counter "Page:" on row 5.
constexpr int viewer_counter_row = 5;

// True when the cells from column on in row read text.
bool cells_read(const unsigned char* cells, int row, int column, const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    if (column < 0 || column + length > screen_columns) {
        return false;
    }
    for (int i = 0; i < length; ++i) {
        if (cells[(row * screen_columns + column + i) * 2] != static_cast<unsigned char>(text[i])) {
            return false;
        }
    }
    return true;
}

bool top_bar_shown(const unsigned char* cells) {
    return cells_read(cells, top_row, top_bar_columns[0], "F1") &&
           cells_read(cells, top_row, top_bar_columns[4], "F5");
}

bool bottom_bar_shown(const unsigned char* cells) {
    return cells_read(cells, bottom_row, bottom_bar_columns[0], "F6") &&
           cells_read(cells, bottom_row, bottom_bar_columns[4], "F10");
}

// The entry (0-4) of a bar whose entries start at columns, or -1 left of the first.
int bar_entry(const int* columns, int column) {
    for (int entry = 4; entry >= 0; --entry) {
        if (column >= columns[entry]) {
            return entry;
        }
    }
    return -1;
}

bool viewer_shown(const unsigned char* cells) {
    if (!top_bar_shown(cells) || !bottom_bar_shown(cells)) {
        return false;
    }
    for (int column = 40; column < screen_columns - 5; ++column) {
        if (cells_read(cells, viewer_counter_row, column, "Page:")) {
            return true;
        }
    }
    return false;
}

int answer_digit(const unsigned char* cells, int row, int column) {
    if (!bottom_bar_shown(cells) || row < answer_first_row || row > answer_first_row + 2 ||
        column < answer_column || column > answer_last_column) {
        return -1;
    }
    for (int digit = 0; digit < 3; ++digit) {
        const char text[2] = {static_cast<char>('1' + digit), 0};
        if (!cells_read(cells, answer_first_row + digit, answer_column, text)) {
            return -1;
        }
    }
    return '1' + (row - answer_first_row);
}

} // namespace

int pointer_key(const unsigned char* cells, int row, int column, PointerAction action) {
    if (row < 0 || row >= screen_rows || column < 0 || column >= screen_columns) {
        return -1;
    }
    if (action != pointer_press) {
        if (!viewer_shown(cells)) {
            return -1;
        }
        return extended_key(action == pointer_wheel_down ? scan_delete : scan_insert);
    }
    if (row == top_row && top_bar_shown(cells)) {
        const int entry = bar_entry(top_bar_columns, column);
        return entry < 0 ? -1 : extended_key(scan_f1 + entry);
    }
    if (row == bottom_row && bottom_bar_shown(cells)) {
        const int entry = bar_entry(bottom_bar_columns, column);
        return entry < 0 ? -1 : extended_key(scan_f1 + 5 + entry);
    }
    return answer_digit(cells, row, column);
}
