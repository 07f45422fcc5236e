/*
 * Maps the key reader's codes to DOS keys in a fixed-size list searched from the start. Clear the
 * table before the first use, as the count is what bounds each search. The first key given to a
 * code stays, so special bindings must be added before key_table_add_standard fills in the usual
 * ones.
 */
#include "platform/terminal/key_table.h"

void key_table_clear(KeyTable* table) {
    table->count = 0;
}

void key_table_add(KeyTable* table, int code, int key) {
    // Refusing codes of 0 and below also drops key_reader_code's answers for an unbound sequence.
    // A full table ignores further keys without telling the caller.
    if (code <= 0 || key_table_find(table, code) >= 0 || table->count == key_table_capacity) {
        return;
    }
    table->codes[table->count] = code;
    table->keys[table->count] = key;
    ++table->count;
}

int key_table_find(const KeyTable* table, int code) {
    for (int i = 0; i < table->count; ++i) {
        if (table->codes[i] == code) {
            return table->keys[i];
        }
    }
    // Callers tell a missing code by the negative result, so stored keys must be 0 or more.
    return -1;
}

namespace {

struct StandardKey {
    int code;
    // Either a plain byte or an extended_key value, which put_key later splits into two bytes.
    int key;
};

// Shifted keys act as the plain ones; the vt220 entry's Find and Select are Home and End, and
// so are the corners of a keypad without NumLock.
const StandardKey standard_keys[] = {
    {key_code_home, extended_key(scan_home)},
    {key_code_up, extended_key(scan_up)},
    {key_code_page_up, extended_key(scan_page_up)},
    {key_code_left, extended_key(scan_left)},
    {key_code_right, extended_key(scan_right)},
    {key_code_end, extended_key(scan_end)},
    {key_code_down, extended_key(scan_down)},
    {key_code_page_down, extended_key(scan_page_down)},
    {key_code_insert, extended_key(scan_insert)},
    {key_code_delete, extended_key(scan_delete)},
    {key_code_find, extended_key(scan_home)},
    {key_code_select, extended_key(scan_end)},
    {key_code_keypad_top_left, extended_key(scan_home)},
    {key_code_keypad_bottom_left, extended_key(scan_end)},
    {key_code_keypad_top_right, extended_key(scan_page_up)},
    {key_code_keypad_bottom_right, extended_key(scan_page_down)},
    {key_code_shift_home, extended_key(scan_home)},
    {key_code_shift_end, extended_key(scan_end)},
    {key_code_shift_left, extended_key(scan_left)},
    {key_code_shift_right, extended_key(scan_right)},
    {key_code_shift_up, extended_key(scan_up)},
    {key_code_shift_down, extended_key(scan_down)},
    {key_code_shift_page_up, extended_key(scan_page_up)},
    {key_code_shift_page_down, extended_key(scan_page_down)},
    {key_code_shift_insert, extended_key(scan_insert)},
    {key_code_shift_delete, extended_key(scan_delete)},
    {key_code_f(11), extended_key(scan_f11)},
    {key_code_f(12), extended_key(scan_f12)},
    {key_code_backspace, key_backspace},
    {key_code_enter, key_enter},
};

} // namespace

void key_table_add_standard(KeyTable* table) {
    for (int n = 1; n <= 10; ++n) {
        // Counts up from scan_f1, so F10 gets scan_f1 + 9; F11 and F12 have scan constants of
        // their own and stand in standard_keys.
        key_table_add(table, key_code_f(n), extended_key(scan_f1 + n - 1));
    }
    for (const StandardKey& key : standard_keys) {
        key_table_add(table, key.code, key.key);
    }
    // Unlike the shifted keys, Ctrl-End keeps a scan code apart from plain End.
    key_table_add(table, key_code_ctrl_end, extended_key(scan_ctrl_end));
}
