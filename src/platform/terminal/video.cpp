// The video service on our own 80x25 cells; the terminal is brought up to date when the
// program waits.
#include "platform/video.h"

#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/video_cells.h"

#include <cstring>

// Status when the screen cannot be taken over (no terminal, or an unknown one).
constexpr int no_terminal_status = 8;

namespace {

struct VideoState {
    VideoCells screen;
    // Where the next cell write goes, counted in cells from the top-left one: as in video
    // memory, a column past 79 lies on the following rows, and a cell past the last one is off
    // the screen.
    int write_cell;
};

VideoState video = {};

} // namespace

const VideoCells& video_cells() {
    return video.screen;
}

void video_cells_reset() {
    video = {};
}

void video_set_mode() {
    if (!screen_is_taken()) {
        if (screen_was_given_back() || !screen_take_over()) {
            program_exit(no_terminal_status);
        }
    }
    for (int cell = 0; cell < screen_rows * screen_columns; ++cell) {
        video.screen.cells[cell * 2] = ' ';
        video.screen.cells[cell * 2 + 1] = 0x07;
    }
    video.screen.cursor_row = 0;
    video.screen.cursor_column = 0;
    video.write_cell = 0;
    screen_mark_dirty();
}

void video_set_cursor(int row, int column) {
    video.write_cell = row * screen_columns + column;
    const int last = screen_rows * screen_columns - 1;
    const int shown = video.write_cell < 0 ? 0 : video.write_cell > last ? last : video.write_cell;
    video.screen.cursor_row = shown / screen_columns;
    video.screen.cursor_column = shown % screen_columns;
    if (video.screen.cursor_shape != cursor_hidden) {
        screen_mark_dirty();
    }
}

void video_set_cursor_shape(int shape) {
    if (shape != cursor_hidden && shape != cursor_underline && shape != cursor_block) {
        shape = cursor_underline;
    }
    if (shape != video.screen.cursor_shape) {
        video.screen.cursor_shape = shape;
        screen_mark_dirty();
    }
}

void video_write_cells(int character, int attribute, int count) {
    int cell = video.write_cell;
    for (int i = 0; i < count && cell < screen_rows * screen_columns; ++i, ++cell) {
        if (cell >= 0) {
            video.screen.cells[cell * 2] = static_cast<unsigned char>(character);
            video.screen.cells[cell * 2 + 1] = static_cast<unsigned char>(attribute);
        }
    }
    if (count > 0) {
        screen_mark_dirty();
    }
}

void video_hold_still() {
    screen_hold_still();
}

void video_save_screen(unsigned char* cells) {
    std::memcpy(cells, video.screen.cells, screen_bytes);
}

void video_restore_screen(const unsigned char* cells) {
    std::memcpy(video.screen.cells, cells, screen_bytes);
    screen_mark_dirty();
}

int video_show_or_key() {
    const long long due = screen_flush_due_us();
    if (due < 0) {
        return keyboard_pending();
    }
    return keyboard_wait_until(due, screen_is_taken()) ? 1 : 0;
}

void video_show() {
    const long long due = screen_flush_due_us();
    if (due >= 0) {
        keyboard_wait_until(due, false);
    }
}

void video_give_back() {
    if (screen_is_taken()) {
        screen_flush();
        screen_give_back();
    }
}
