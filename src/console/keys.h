// The keyboard as the program's loops meet it. Keys as every key loop reads them: an ordinary
// byte, or an extended key named by its scan code (the keyboard service delivers an extended key
// as two bytes, 0 then the scan code, and read_key puts them together so that no loop has to);
// the waits that a key cuts short; the look at the keyboard of a long operation; and the
// type-ahead emptied.
#pragma once

#include "platform/keyboard.h"

struct Key {
    int byte; // 1-255 for an ordinary key; 0 for an extended key
    int scan; // the extended key's scan code; 0 for an ordinary key

    constexpr bool extended() const { return byte == 0; }
    constexpr bool is(int ordinary_byte) const { return byte != 0 && byte == ordinary_byte; }
    constexpr bool is_scan(int scan_code) const { return byte == 0 && scan == scan_code; }
    // The key as one number, as tables of keys hold it: the byte, or extended_key(scan).
    constexpr int number() const { return byte != 0 ? byte : extended_key(scan); }
};

constexpr Key ordinary_key(int byte) {
    return {byte, 0};
}
constexpr Key scan_key(int scan) {
    return {0, scan};
}

// The key click that the menu loops sound after a key's first byte.
enum class KeyClick { none, after_first_byte };

// Blocks until a whole key has been typed and returns it. The click starts after the first
// byte: an extended key's scan code, waiting already, ends it at once, sounding or silent, so
// that neither its screen nor the next key waits for it.
Key read_key(KeyClick click = KeyClick::none);

// The running key click's rest, then at most count polls of the keyboard, ended as soon as a key
// is waiting (it stays for the next read); returns as keyboard_wait_polls does.
int wait_polls_or_key(int count);
// What a long operation (printing, writing a file, the shuffle) does with a key typed meanwhile:
// a waiting key is read; true when it is Escape, any other is dropped.
bool escape_typed();
// Drops every key typed so far.
void flush_keyboard();
