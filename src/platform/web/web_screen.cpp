// The video service on our own 80x25 cells, painted by the page into its canvas whenever the
// program waits.
#include "platform/video.h"
#include "platform/web/web_state.h"

#include <cstring>
#include <emscripten.h>

unsigned char web_cells[screen_bytes];
int web_cursor_row = 0;
int web_cursor_column = 0;
int web_cursor_shape = cursor_hidden;
bool web_screen_taken = false;
bool web_screen_dirty = false;

EM_JS(void, js_present, (const unsigned char* cells, int row, int column, int shape),
      { KorvanePage.present(cells, row, column, shape); });

EM_JS(void, js_give_back, (), { KorvanePage.giveBack(); });

EM_JS(void, js_hold_still, (), { KorvanePage.holdStill(); });

bool web_present() {
    if (!web_screen_taken) {
        return false;
    }
    if (!web_screen_dirty) {
        return false;
    }
    web_screen_dirty = false;
    js_present(web_cells, web_cursor_row, web_cursor_column, web_cursor_shape);
    return true;
}

void video_set_mode() {
    web_screen_taken = true;
    for (int cell = 0; cell < screen_rows * screen_columns; ++cell) {
        web_cells[cell * 2] = ' ';
        web_cells[cell * 2 + 1] = 0x07;
    }
    web_cursor_row = 0;
    web_cursor_column = 0;
    web_screen_dirty = true;
}

void video_set_cursor(int row, int column) {
    web_cursor_row = row < 0 ? 0 : row >= screen_rows ? screen_rows - 1 : row;
    web_cursor_column = column < 0 ? 0 : column >= screen_columns ? screen_columns - 1 : column;
    if (web_cursor_shape != cursor_hidden) {
        web_screen_dirty = true;
    }
}

void video_set_cursor_shape(int shape) {
    if (shape != cursor_hidden && shape != cursor_underline && shape != cursor_block) {
        shape = cursor_underline;
    }
    if (shape != web_cursor_shape) {
        web_cursor_shape = shape;
        web_screen_dirty = true;
    }
}

void video_write_cells(int character, int attribute, int count) {
    int cell = web_cursor_row * screen_columns + web_cursor_column;
    for (int i = 0; i < count && cell < screen_rows * screen_columns; ++i, ++cell) {
        web_cells[cell * 2] = static_cast<unsigned char>(character);
        web_cells[cell * 2 + 1] = static_cast<unsigned char>(attribute);
    }
    if (count > 0) {
        web_screen_dirty = true;
    }
}

void video_hold_still() {
    js_hold_still();
}

void video_save_screen(unsigned char* cells) {
    std::memcpy(cells, web_cells, screen_bytes);
}

void video_restore_screen(const unsigned char* cells) {
    std::memcpy(web_cells, cells, screen_bytes);
    web_screen_dirty = true;
}

void video_give_back() {
    if (web_screen_taken) {
        web_present();
        web_tell_attention(false); // what the last screen held, before it goes
        web_screen_taken = false;
        js_give_back();
    }
}
