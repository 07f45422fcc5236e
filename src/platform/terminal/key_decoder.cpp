/*
 * Turns the key reader's results into DOS keys. decode_input sends key codes through
 * decode_key_code and bytes through the character decoder, then take_character and
 * decode_character. KeyInput carries unfinished characters and a held letter between calls, so the
 * caller must also pass on reader_none, or a last letter would stay held.
 */
#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"
#include "platform/terminal/composed_letters.h"
#include "platform/terminal/key_reader.h"

namespace {

int put_key(int key, unsigned char out[2]) {
    if (key >= 0x100) {
        out[0] = 0;
        out[1] = static_cast<unsigned char>(key & 0xFF);
        return 2;
    }
    out[0] = static_cast<unsigned char>(key);
    return 1;
}

} // namespace

int decode_key_code(const KeyTable* table, int code, unsigned char out[2]) {
    // Tested before the lookup, so that a mouse report is not taken for a rejected key.
    if (code == key_code_pointer_x10 || code == key_code_pointer_sgr) {
        return decoded_nothing;
    }
    const int key = key_table_find(table, code);
    return put_key(key >= 0 ? key : extended_key(scan_rejected), out);
}

int decode_character(char32_t character, unsigned char out[2]) {
    switch (character) {
    // A plain 0 byte would look like the start of an extended key, so Ctrl-@ goes out as one.
    case 0:
        return put_key(extended_key(scan_ctrl_at), out);
    case 3:
        return decoded_break;
    case 8:
    case 127:
        return put_key(key_backspace, out);
    case 10:
    case 13:
        return put_key(key_enter, out);
    default:
        break;
    }
    if (character < 0x80) {
        return put_key(static_cast<int>(character), out);
    }
    if (character == char_invalid) {
        return put_key(extended_key(scan_rejected), out);
    }
    const int byte = cp437_from_unicode(character);
    // A character whose byte lies below 0x80 is rejected too: it would pass for an ASCII or
    // control key.
    return put_key(byte >= 0x80 ? byte : extended_key(scan_rejected), out);
}

// Must run before the first decode_input, because held has no initial value of its own.
void key_input_start(KeyInput* input, bool utf8) {
    char_decoder_start(&input->chars, utf8);
    input->held = 0;
}

namespace {

// What decode_key_code or decode_character wrote, as one key.
int key_of(int count, const unsigned char bytes[2]) {
    if (count == decoded_break) {
        return key_break;
    }
    return count == 2 ? extended_key(bytes[1]) : bytes[0];
}

int character_key(char32_t character) {
    unsigned char bytes[2];
    return key_of(decode_character(character, bytes), bytes);
}

// The letter held back, if any, as its key.
void release_held(KeyInput* input, int keys[3], int* count) {
    if (input->held != 0) {
        keys[(*count)++] = character_key(input->held);
        input->held = 0;
    }
}

// One whole character: composed with the letter held back, held back itself (a letter), or
// its key.
void take_character(KeyInput* input, char32_t code, int keys[3], int* count) {
    const char32_t composed = input->held != 0 ? composed_letter(input->held, code) : 0;
    if (composed != 0) {
        input->held = 0;
        keys[(*count)++] = character_key(composed);
        return;
    }
    // The held letter did not combine, so it goes out before the new character to keep the typing
    // order.
    release_held(input, keys, count);
    if (letter_takes_accent(code)) {
        input->held = code;
        return;
    }
    keys[(*count)++] = character_key(code);
}

} // namespace

int decode_input(const KeyTable* table, KeyInput* input, int value, int keys[3]) {
    int count = 0;
    char32_t decoded[2];
    if (value == reader_none || value >= key_code_first) {
        // A key code, or a pause, ends what was being typed: the letter held back, then an
        // unfinished character.
        release_held(input, keys, &count);
        if (char_decoder_end(&input->chars, decoded) == 1) {
            keys[count++] = character_key(decoded[0]);
        }
        // With a held letter and an unfinished character before it, this key is the third and last
        // that keys has room for.
        if (value != reader_none) {
            unsigned char bytes[2];
            const int found = decode_key_code(table, value, bytes);
            if (found != decoded_nothing) {
                keys[count++] = key_of(found, bytes);
            }
        }
        return count;
    }
    const int found =
        char_decoder_take(&input->chars, static_cast<unsigned char>(value & 0xFF), decoded);
    // Two characters can also fill keys: with a letter held, the first releases it and may be held
    // itself, then the second releases that one and adds its own key.
    for (int i = 0; i < found; ++i) {
        take_character(input, decoded[i], keys, &count);
    }
    return count;
}
