// The video service on our own 80x25 cells, painted by the page into its canvas whenever the
// program waits.
#include "platform/video.h"
#include "platform/web/web_state.h"

#include <cstring>
#include <emscripten.h>

namespace {

// The drawing calls change only this copy; the page gets it through web_present, at a wait or when
// the screen is given back.
struct WebScreen {
    unsigned char cells[screen_bytes];
    int cursor_row;
    int cursor_column;
    int cursor_shape;
    // Between video_set_mode and video_give_back the page shows the program's screen.
    bool taken;
    // Drawn since the page was last handed the screen.
    bool dirty;
};

WebScreen screen = {};

} // namespace

bool web_screen_taken() {
    return screen.taken;
}

bool web_screen_dirty() {
    return screen.dirty;
}

// The cells go over as an address in the program's memory, not as a copy.
EM_JS(void, js_present, (const unsigned char* cells, int row, int column, int shape),
      { KorvanePage.present(cells, row, column, shape); });

EM_JS(void, js_give_back, (), { KorvanePage.giveBack(); });

EM_JS(void, js_hold_still, (), { KorvanePage.holdStill(); });

bool web_present() {
    if (!screen.taken) {
        return false;
    }
    if (!screen.dirty) {
        return false;
    }
    screen.dirty = false;
    js_present(screen.cells, screen.cursor_row, screen.cursor_column, screen.cursor_shape);
    // True tells web_wait that a paint took place, from which it times the next one.
    return true;
}

void video_set_mode() {
    screen.taken = true;
    for (int cell = 0; cell < screen_rows * screen_columns; ++cell) {
        screen.cells[cell * 2] = ' ';
        screen.cells[cell * 2 + 1] = 0x07;
    }
    screen.cursor_row = 0;
    screen.cursor_column = 0;
    screen.dirty = true;
}

void video_set_cursor(int row, int column) {
    screen.cursor_row = row < 0 ? 0 : row >= screen_rows ? screen_rows - 1 : row;
    screen.cursor_column = column < 0 ? 0 : column >= screen_columns ? screen_columns - 1 : column;
    // Moving a hidden cursor changes nothing visible, so no paint is due; the next write still
    // starts from the new place.
    if (screen.cursor_shape != cursor_hidden) {
        screen.dirty = true;
    }
}

void video_set_cursor_shape(int shape) {
    // Replaced before the comparison, so an unknown shape while the underline is shown causes no
    // repaint.
    if (shape != cursor_hidden && shape != cursor_underline && shape != cursor_block) {
        shape = cursor_underline;
    }
    if (shape != screen.cursor_shape) {
        screen.cursor_shape = shape;
        screen.dirty = true;
    }
}

void video_write_cells(int character, int attribute, int count) {
    // The cursor is kept within the screen, so this starts at 0 to 1999. From row 24, column 78 it
    // is 1998, and a count of 5 writes two cells.
    int cell = screen.cursor_row * screen_columns + screen.cursor_column;
    for (int i = 0; i < count && cell < screen_rows * screen_columns; ++i, ++cell) {
        screen.cells[cell * 2] = static_cast<unsigned char>(character);
        screen.cells[cell * 2 + 1] = static_cast<unsigned char>(attribute);
    }
    if (count > 0) {
        screen.dirty = true;
    }
}

void video_hold_still() {
    js_hold_still();
}

void video_save_screen(unsigned char* cells) {
    std::memcpy(cells, screen.cells, screen_bytes);
}

void video_restore_screen(const unsigned char* cells) {
    // Only the cells come back; the cursor's place and shape stay as they are.
    std::memcpy(screen.cells, cells, screen_bytes);
    screen.dirty = true;
}

void video_give_back() {
    // A second call does nothing, so program_exit can call this whether or not the screen was
    // already given back.
    if (screen.taken) {
        // Must come while taken is still set, or web_present would refuse; it also clears dirty,
        // so the attention told next counts as shown.
        web_present();
        web_tell_attention(false); // what the last screen held, before it goes
        screen.taken = false;
        js_give_back();
    }
}
