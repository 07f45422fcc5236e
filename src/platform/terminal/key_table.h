// The codes that the key reader gives for the terminal's keys, numbered here, and the table
// that binds them to DOS keys.
#pragma once

#include "platform/keyboard.h"

// Scan codes of keys that only this backend names.
constexpr int scan_f11 = 0x85;
constexpr int scan_f12 = 0x86;
// Ctrl+Space (a NUL byte) arrives as on a PC keyboard, 0 then 3.
constexpr int scan_ctrl_at = 0x03;

// The terminal's keys as the key reader gives them, numbered past every byte (0-255) so that a
// code is never taken for a typed byte. Shifted keys, the vt220's Find and Select and the
// corners of a keypad without NumLock have codes of their own, and the table binds them.
enum KeyCode {
    key_code_first = 0x100,
    key_code_f1 = key_code_first, // F1 to F12 in order
    key_code_f12 = key_code_f1 + 11,
    key_code_home,
    key_code_up,
    key_code_page_up,
    key_code_left,
    key_code_right,
    key_code_end,
    key_code_down,
    key_code_page_down,
    key_code_insert,
    key_code_delete,
    key_code_find,
    key_code_select,
    key_code_keypad_top_left,
    key_code_keypad_bottom_left,
    key_code_keypad_top_right,
    key_code_keypad_bottom_right,
    key_code_shift_home,
    key_code_shift_end,
    key_code_shift_left,
    key_code_shift_right,
    key_code_shift_up,
    key_code_shift_down,
    key_code_shift_page_up,
    key_code_shift_page_down,
    key_code_shift_insert,
    key_code_shift_delete,
    key_code_backspace,
    key_code_enter,
    key_code_ctrl_end,
    // A key of the terminal's that no key of the program is (Alt+Up, Shift+F1...).
    key_code_unknown,
    // The starts of the two mouse report encodings, which the keyboard service reads itself.
    key_code_pointer_x10,
    key_code_pointer_sgr,
};

constexpr int key_code_f(int n) {
    return key_code_f1 + n - 1;
}

// Key codes bound to DOS keys.
constexpr int key_table_capacity = 96;
struct KeyTable {
    int count;
    int codes[key_table_capacity];
    int keys[key_table_capacity];
};

void key_table_clear(KeyTable* table);
// Binds code to key; a code bound twice keeps its first key.
void key_table_add(KeyTable* table, int code, int key);
// The key bound to code, or -1.
int key_table_find(const KeyTable* table, int code);
// The program's keys, their stand-ins and Ctrl+End, each code to its DOS key.
void key_table_add_standard(KeyTable* table);
