#include "console/keys.h"

#include "console/sounds.h"

Key read_key(KeyClick click) {
    const int byte = keyboard_read();
    if (click == KeyClick::after_first_byte) {
        key_click(100);
    }
    if (byte == 0) {
        return scan_key(keyboard_read());
    }
    return ordinary_key(byte);
}
