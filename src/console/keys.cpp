#include "console/keys.h"

#include "console/sounds.h"
#include "platform/keyboard.h"

Key read_key(KeyClick click) {
    const int byte = keyboard_read();
    if (click == KeyClick::after_first_byte) {
        key_click(100);
    }
    if (byte != 0) {
        return ordinary_key(byte);
    }
    if (click == KeyClick::after_first_byte) {
        cut_key_click();
    }
    return scan_key(keyboard_read());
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
