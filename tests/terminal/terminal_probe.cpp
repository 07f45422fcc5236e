// A small program on the terminal backend alone, for the end-to-end tests: it shows what the
// backend makes of keys, glyphs, colours, cursor shapes and waits, where tmux can read it.
//   terminal_probe keys     each key read is shown on row 0 as "KEY <n>: <bytes in hex>";
//                           q gives the screen back and ends with status 0, Ctrl-C with 42
//   terminal_probe colours  every attribute 0x00-0xFF as one cell, row = attribute >> 4 ...
//   terminal_probe glyphs   the 256 code page 437 bytes on rows 2-9, 32 per row
//   terminal_probe cursor   u, b and h set the underline, block and hidden cursor
//   terminal_probe wait     sleeps 2 s in pieces with a flag each 1/4 s (signal handling)
//   terminal_probe overflow o overflows the stack (the fatal handler needs a stack of its own)
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/program_exit.h"
#include "platform/video.h"

#include <cstdio>
#include <cstring>

namespace {

void put_text(int row, int column, const char* text, int attribute) {
    for (int i = 0; text[i] != 0; ++i) {
        video_set_cursor(row, column + i);
        video_write_cells(static_cast<unsigned char>(text[i]), attribute, 1);
    }
}

void clear_row(int row) {
    video_set_cursor(row, 0);
    video_write_cells(' ', 0x07, screen_columns);
}

void on_break() {
    video_give_back();
    program_exit(42);
}

[[noreturn]] void finish(int status) {
    video_give_back();
    program_exit(status);
}

void show_keys() {
    put_text(2, 0, "PROBE READY", 0x07);
    int count = 0;
    for (;;) {
        int bytes[2] = {keyboard_read(), -1};
        if (bytes[0] == 0) {
            bytes[1] = keyboard_read();
        }
        if (bytes[0] == 'q') {
            finish(0);
        }
        ++count;
        char line[64];
        if (bytes[1] >= 0) {
            std::snprintf(line, sizeof line, "KEY %d: 00 %02X", count, bytes[1]);
        } else {
            std::snprintf(line, sizeof line, "KEY %d: %02X", count, bytes[0]);
        }
        clear_row(0);
        put_text(0, 0, line, 0x07);
    }
}

// Row r + 1 holds background r (0-7, and 8-15 with the blink bit), column 2 f + 1 foreground
// f, each cell an 'X' in its attribute.
void show_colours() {
    for (int attribute = 0; attribute < 256; ++attribute) {
        video_set_cursor(1 + (attribute >> 4), 1 + 2 * (attribute & 15));
        video_write_cells('X', attribute, 1);
    }
    put_text(20, 0, "PROBE READY", 0x07);
    while (keyboard_read() != 'q') {
    }
    finish(0);
}

void show_glyphs() {
    for (int byte = 0; byte < 256; ++byte) {
        video_set_cursor(2 + byte / 32, byte % 32);
        video_write_cells(byte, 0x07, 1);
    }
    put_text(20, 0, "PROBE READY", 0x07);
    while (keyboard_read() != 'q') {
    }
    finish(0);
}

void show_cursor() {
    put_text(20, 0, "PROBE READY", 0x07);
    video_set_cursor(10, 40);
    for (;;) {
        const int key = keyboard_read();
        if (key == 'q') {
            finish(0);
        }
        const int shape = key == 'u' ? cursor_underline : key == 'b' ? cursor_block : cursor_hidden;
        video_set_cursor_shape(shape);
        clear_row(21);
        put_text(21, 0, key == 'u' ? "SHAPE U" : key == 'b' ? "SHAPE B" : "SHAPE H", 0x07);
    }
}

// A long pause made of short waits: a signal must end it at the next wait.
void wait_a_while() {
    put_text(20, 0, "PROBE READY", 0x07);
    for (int i = 0; i < 400; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "TICK %d", i);
        put_text(0, 0, line, 0x07);
        clock_wait_ms(250);
    }
    finish(0);
}

// Deep enough to overflow any stack; the frame is kept by using it after the call.
int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    const int below = depth < 1 << 30 ? recurse(depth + 1) : 0;
    return below + frame[0];
}

void overflow_the_stack() {
    put_text(20, 0, "PROBE READY", 0x07);
    while (keyboard_read() != 'o') {
    }
    std::printf("%d", recurse(0));
    finish(0);
}

} // namespace

int main(int argc, char** argv) {
    platform_start();
    keyboard_set_break_handler(on_break);
    video_set_mode();
    const char* mode = argc > 1 ? argv[1] : "keys";
    if (std::strcmp(mode, "colours") == 0) {
        show_colours();
    } else if (std::strcmp(mode, "glyphs") == 0) {
        show_glyphs();
    } else if (std::strcmp(mode, "cursor") == 0) {
        show_cursor();
    } else if (std::strcmp(mode, "wait") == 0) {
        wait_a_while();
    } else if (std::strcmp(mode, "overflow") == 0) {
        overflow_the_stack();
    }
    show_keys();
}
