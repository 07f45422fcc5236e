#include "console/output.h"

#include "console/attend.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/files.h"
#include "platform/printer.h"

#include <cstring>

namespace {

void show_writing_problems();

void (*writing_notice_wait)() = nullptr;

// How long a save waits between two looks at whether its turn has come: 10 ms.
constexpr int turn_wait_polls = 50;

// The writing notice, then the wait installed below (the press-Space prompt). Keys typed
// before the notice cannot answer it; one typed while its buzz sounds, the notice already in
// sight, does.
void show_writing_problems() {
    const char* notice = "Problèmes d'Écriture !"_cp;
    put_boxed_text(12, 29, notice, attr_alert());
    attend_text(attention_notice, 12, 29, notice);
    flush_keyboard();
    buzz();
    if (writing_notice_wait != nullptr) {
        writing_notice_wait();
    }
}

// Another program appending to the same file (a class saving to one shared file) has it to
// itself until it is done: this one waits its turn, with the caller's notices still up. Escape
// gives up, with nothing written; other keys are dropped.
int wait_for_turn(int handle) {
    for (;;) {
        const int turn = file_take_turn(handle);
        if (turn != file_turn_busy) {
            return turn == file_turn_taken ? write_done : write_failed;
        }
        wait_polls_or_key(turn_wait_polls);
        if (escape_typed()) {
            return write_stopped;
        }
    }
}

} // namespace

void install_writing_notice_wait(void (*wait)()) {
    writing_notice_wait = wait;
}

int print_text(const char* text) {
    if (printer_status() != printer_ready) {
        buzz();
        return print_not_ready;
    }
    for (int i = 0; text[i] != 0; ++i) {
        if (escape_typed()) {
            printer_cancel();
            return print_stopped;
        }
        printer_send(static_cast<unsigned char>(text[i]));
    }
    return print_sent;
}

// A text that stopped halfway would leave a damaged file, so the whole text is written or the
// failure is shown; a waiting Escape is the caller's to look at before it calls.
int write_text_file(const char* text, const char* file_name, const char* mode, Folder folder) {
    const int handle = file_open(file_name, mode, folder);
    if (handle < 0) {
        show_writing_problems();
        return write_failed;
    }
    const int turn = wait_for_turn(handle);
    if (turn != write_done) {
        file_close(handle);
        if (turn == write_failed) {
            show_writing_problems();
        }
        return turn;
    }
    const int written = file_write_bytes(handle, text, static_cast<int>(std::strlen(text)));
    const int closed = file_close(handle);
    if (written != 0 || closed != 0) {
        show_writing_problems();
        return write_failed;
    }
    return write_done;
}
