// The ordinary output flow: before the screen is taken over and after it is given back.
#include "platform/console_stream.h"

#include "platform/terminal/glyph_map.h"
#include "platform/terminal/terminal_state.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

void write_all(const char* bytes, int count) {
    while (count > 0) {
        const ssize_t n = write(STDOUT_FILENO, bytes, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes += n;
        count -= static_cast<int>(n);
    }
}

} // namespace

void console_write(const char* text) {
    console_write_bytes(text, static_cast<int>(std::strlen(text)));
}

void console_write_bytes(const char* bytes, int count) {
    // While the screen is ours the console is hidden under it; DOS would have written into
    // the screen, which the program redraws anyway.
    if (screen_taken) {
        return;
    }
    const bool utf8 = locale_is_utf8();
    char buffer[1024];
    int used = 0;
    for (int i = 0; i < count; ++i) {
        if (used > static_cast<int>(sizeof buffer) - MB_LEN_MAX) {
            write_all(buffer, used);
            used = 0;
        }
        used += console_encode(static_cast<unsigned char>(bytes[i]), utf8, buffer + used);
    }
    write_all(buffer, used);
}

void console_write_utf8(const char* text) {
    unsigned char bytes[256];
    const int count = utf8_to_cp437(text, bytes, static_cast<int>(sizeof bytes));
    console_write_bytes(reinterpret_cast<const char*>(bytes), count);
}

// The user's screen cannot be read back, so the row the program started on is not known;
// 1 is the documented answer for "unknown".
int console_cursor_row() {
    return 1;
}

// The user's screen cannot be addressed either: the row is ignored, and the column is reached
// from the start of the current line with blanks, which any terminal (or file) shows alike.
void console_place_cursor(int, int column) {
    if (screen_taken) {
        return;
    }
    char line[82];
    int count = 0;
    line[count++] = '\r';
    for (int c = 1; c < column && c <= 80; ++c) {
        line[count++] = ' ';
    }
    write_all(line, count);
}
