#include "console/keys.h"

#include "console/display_mode.h"
#include "console/sounds.h"
#include "platform/keyboard.h"

Key read_key(KeyClick click) {
    const int byte = keyboard_read();
    const bool clicks = click == KeyClick::after_first_byte;
    if (byte != 0) {
        if (clicks) {
            key_click(100);
        }
        return ordinary_key(byte);
    }
    // An extended key: its scan code is waiting already. A click that sounds is cut short by
    // it, as it always has been. A quiet click is a pause that no key cuts short, which would
    // hold the key's screen back for its whole length: it starts once the scan code is read,
    // and so paces the next key instead.
    const bool sounding = sound_mode();
    if (clicks && sounding) {
        key_click(100);
    }
    const int scan = keyboard_read();
    if (clicks && !sounding) {
        key_click(100);
    }
    return scan_key(scan);
}

int wait_polls_or_key(int count) {
    finish_key_click();
    if (count <= 0) {
        return 0;
    }
    return keyboard_wait_polls(count);
}

bool escape_typed() {
    return keyboard_pending() && read_key().is(key_escape);
}

void flush_keyboard() {
    keyboard_flush();
}
