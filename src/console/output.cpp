#include "console/output.h"

#include "console/attend.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"

#include <cstring>

namespace {

void show_writing_problems();

void (*writing_notice_wait)() = nullptr;

// The writing notice, then the wait installed below (the press-Space prompt).
void show_writing_problems() {
    const char* notice = "Problèmes d'Écriture !"_cp;
    put_boxed_text(12, 29, notice, attr_alert);
    attend_text(attention_notice, 12, 29, notice);
    buzz();
    if (writing_notice_wait != nullptr) {
        writing_notice_wait();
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
        if (keyboard_pending() && read_key().is(key_escape)) {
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
    const int written = file_write_bytes(handle, text, static_cast<int>(std::strlen(text)));
    const int closed = file_close(handle);
    if (written != 0 || closed != 0) {
        show_writing_problems();
        return write_failed;
    }
    return write_done;
}
