// The services that the page carries out on its own: the speaker (WebAudio), the printer (the
// browser's print dialog), the console flow (text on the page around the screen) and the end.
#include "platform/command.h"
#include "platform/console_stream.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/program_exit.h"
#include "platform/speaker.h"
#include "platform/terminal_window.h"
#include "platform/web/web_state.h"

#include <cstring>
#include <emscripten.h>

namespace {

// The speaker's timer: the tone played is its input clock divided by a whole divisor.
constexpr long timer_hz = 1193181;

EM_JS(void, js_start, (), { KorvanePage.start(); });
EM_JS(void, js_speaker, (double frequency), { KorvanePage.speaker(frequency); });
EM_JS(void, js_print_byte, (int byte), { KorvanePage.printByte(byte); });
EM_JS(void, js_print_end, (int keep), { KorvanePage.printEnd(keep); });
EM_JS(void, js_console, (const char* bytes, int count),
      { KorvanePage.consoleWrite(HEAPU8.subarray(bytes, bytes + count)); });
EM_JS(void, js_console_column, (int column), { KorvanePage.consoleColumn(column); });
EM_JS(void, js_memory_report, (), { KorvanePage.memoryReport(); });
EM_JS(void, js_end, (int status), { KorvanePage.end(status); });

} // namespace

void platform_start() {
    web_files_start();
    js_start();
}

// The page runs no tool of the command line.
void platform_start_tool() {}

void speaker_start(int frequency) {
    if (frequency <= 0) {
        speaker_stop();
        return;
    }
    long divisor = timer_hz / frequency;
    if (divisor == 0) {
        divisor = 65536;
    }
    js_speaker(static_cast<double>(timer_hz) / static_cast<double>(divisor));
}

void speaker_stop() {
    js_speaker(0);
}

int printer_status() {
    return printer_ready;
}

void printer_send(int byte) {
    js_print_byte(byte & 0xFF);
}

void printer_finish() {
    js_print_end(1);
}

void printer_cancel() {
    js_print_end(0);
}

void console_write(const char* text) {
    console_write_bytes(text, static_cast<int>(std::strlen(text)));
}

// While the screen is ours the console is hidden under it, as in the terminal.
void console_write_bytes(const char* bytes, int count) {
    if (!web_screen_taken() && count > 0) {
        js_console(bytes, count);
    }
}

// The page shows every message in the same flow of lines.
void console_write_error(const char* text) {
    console_write(text);
}

// The page's console shows code page 437: the system's text goes there as such, '?' where the
// code page has no byte for a character.
void console_write_system(const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    char bytes[256];
    int used = 0;
    for (int index = 0; index < length;) {
        const int byte = cp437_from_unicode(utf8_decode(text, length, &index));
        bytes[used++] = static_cast<char>(byte >= 0x20 ? byte : '?');
        if (used == static_cast<int>(sizeof bytes) || index >= length) {
            console_write_bytes(bytes, used);
            used = 0;
        }
    }
}

void console_write_error_system(const char* text) {
    console_write_system(text);
}

// The page's lines always take what is written.
bool console_output_failed() {
    return false;
}

void console_report_output_failure() {}

int console_cursor_row() {
    return 1;
}

// The page's console is a flow of lines: only the column is honoured, as in the terminal.
void console_place_cursor(int, int column) {
    if (!web_screen_taken()) {
        js_console_column(column);
    }
}

// The page is the program's window.
void open_terminal_window() {}

void run_memory_report() {
    js_memory_report();
}

// The browser closes or reloads the page whenever the user asks, and the program never knows.
bool exit_can_be_skipped() {
    return true;
}

void program_exit(int status) {
    video_give_back();
    speaker_stop();
    js_end(status);
    // The program ends by never being woken again: exit() would throw its status out of
    // whichever page callback resumed the program last (a key, a timer, a file sync).
    for (;;) {
        web_wait(-1, false);
    }
}
