// The ordinary output flow: before the screen is taken over and after it is given back.
#include "platform/console_stream.h"

#include "platform/cp437.h"
#include "platform/terminal/console_errors.h"
#include "platform/terminal/glyph_map.h"
#include "platform/terminal/terminal_screen.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <unistd.h>

namespace {

// The first error of a write to the ordinary output; 0 while every write reached it.
int output_error = 0;

void write_all(int fd, const char* bytes, int count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (fd == STDOUT_FILENO && output_error == 0) {
                output_error = n < 0 ? errno : EIO;
            }
            return;
        }
        bytes += n;
        count -= static_cast<int>(n);
    }
}

// Code page 437 bytes in the locale's character set.
void write_encoded(int fd, const char* bytes, int count) {
    // While the screen is ours the console is hidden under it; DOS would have written into
    // the screen, which the program redraws anyway.
    if (screen_is_taken()) {
        return;
    }
    const bool utf8 = locale_is_utf8();
    char buffer[1024];
    int used = 0;
    for (int i = 0; i < count; ++i) {
        if (used > static_cast<int>(sizeof buffer) - MB_LEN_MAX) {
            write_all(fd, buffer, used);
            used = 0;
        }
        used += console_encode(static_cast<unsigned char>(bytes[i]), utf8, buffer + used);
    }
    write_all(fd, buffer, used);
}

// The system's own text (UTF-8) in the locale's character set. A character that would act on
// the terminal (a control character in a file's name) is shown as '?'.
void write_system(int fd, const char* text) {
    if (screen_is_taken()) {
        return;
    }
    const bool utf8 = locale_is_utf8();
    const int length = static_cast<int>(std::strlen(text));
    char buffer[1024];
    int used = 0;
    for (int index = 0; index < length;) {
        if (used > static_cast<int>(sizeof buffer) - MB_LEN_MAX) {
            write_all(fd, buffer, used);
            used = 0;
        }
        const int start = index;
        const char32_t code = utf8_decode(text, length, &index);
        const bool shown = code != 0xFFFFFFFF && code >= 0x20 && !(code >= 0x7F && code < 0xA0);
        if (!shown) {
            buffer[used++] = '?';
        } else if (utf8) {
            std::memcpy(buffer + used, text + start, static_cast<size_t>(index - start));
            used += index - start;
        } else if (const int byte = cp437_from_unicode(code); byte >= 0x20) {
            used += console_encode(static_cast<unsigned char>(byte), false, buffer + used);
        } else {
            buffer[used++] = '?';
        }
    }
    write_all(fd, buffer, used);
}

} // namespace

void console_write(const char* text) {
    console_write_bytes(text, static_cast<int>(std::strlen(text)));
}

void console_write_bytes(const char* bytes, int count) {
    write_encoded(STDOUT_FILENO, bytes, count);
}

void console_write_error(const char* text) {
    write_encoded(STDERR_FILENO, text, static_cast<int>(std::strlen(text)));
}

void console_write_system(const char* text) {
    write_system(STDOUT_FILENO, text);
}

void console_write_error_system(const char* text) {
    write_system(STDERR_FILENO, text);
}

void console_write_error_utf8(const char* text) {
    unsigned char bytes[256];
    const int count = utf8_to_cp437(text, bytes, static_cast<int>(sizeof bytes));
    write_encoded(STDERR_FILENO, reinterpret_cast<const char*>(bytes), count);
}

bool console_output_failed() {
    return output_error != 0;
}

// The reason in the user's language, as the system words it (the version is written before
// the platform has set the character set).
void console_report_output_failure() {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    const char* reason = std::strerror(output_error != 0 ? output_error : EIO);
    console_write_error_utf8("korvane : erreur d'écriture : ");
    write_all(STDERR_FILENO, reason, static_cast<int>(std::strlen(reason)));
    write_all(STDERR_FILENO, "\n", 1);
}

// The user's screen cannot be read back, so the row the program started on is not known;
// 1 is the documented answer for "unknown".
int console_cursor_row() {
    return 1;
}

// The user's screen cannot be addressed either: the row is ignored, and the column is reached
// from the start of the current line with blanks, which any terminal (or file) shows alike.
void console_place_cursor(int, int column) {
    if (screen_is_taken()) {
        return;
    }
    char line[82];
    int count = 0;
    line[count++] = '\r';
    for (int c = 1; c < column && c <= 80; ++c) {
        line[count++] = ' ';
    }
    write_all(STDOUT_FILENO, line, count);
}
