// Key decoding: what the key reader gives, and what terminals send, become DOS key codes.
#include "platform/cp437.h"
#include "platform/terminal/composed_letters.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <term.h>
#include <vector>

namespace {

// The DOS bytes of a decoded key as text ("00 3B"), "break" or "nothing".
std::string decoded_text(int count, const unsigned char bytes[2]) {
    if (count == decoded_break) {
        return "break";
    }
    if (count == decoded_nothing) {
        return "nothing";
    }
    char text[8];
    std::snprintf(text, sizeof text, count == 2 ? "%02X %02X" : "%02X", bytes[0], bytes[1]);
    return text;
}

std::string decoded_character(char32_t character) {
    unsigned char bytes[2] = {};
    return decoded_text(decode_character(character, bytes), bytes);
}

std::string decoded_code(const KeyTable* table, int code) {
    unsigned char bytes[2] = {};
    return decoded_text(decode_key_code(table, code, bytes), bytes);
}

// A decoded key as text, as above.
std::string key_text(int key) {
    if (key == key_break) {
        return "break";
    }
    char text[8];
    std::snprintf(text, sizeof text, key >= 0x100 ? "00 %02X" : "%02X", key & 0xFF);
    return text;
}

struct Case {
    unsigned value;
    const char* expected;
};

TEST(KeyDecoder, OrdinaryCharacters) {
    const Case cases[] = {
        {'a', "61"},
        {'Z', "5A"},
        {' ', "20"},
        {'~', "7E"},
        {8, "08"},
        {127, "08"},
        {10, "0D"},
        {13, "0D"},
        {9, "09"},
        {27, "1B"},
        {26, "1A"},
        {3, "break"},
        {0, "00 03"},
        {0xE9, "82"},
        {0xC9, "90"},
        {0xE7, "87"},
        {0xEA, "88"},
        {0xF4, "93"},
        {0xFB, "96"},
        {0xE0, "85"},
        {0xAB, "AE"},
        {0xBB, "AF"},
        {0xA0, "FF"},
        {0x3B1, "E0"},
        // Characters that code page 437 lacks, or has only among its control glyphs.
        {0x20AC, "00 00"},
        {0x0153, "00 00"},
        {0x263A, "00 00"},
        {0x2302, "00 00"},
        {0x1F600, "00 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decoded_character(c.value), c.expected) << "U+" << std::hex << c.value;
    }
}

TEST(KeyDecoder, StandardKeyCodes) {
    KeyTable table;
    key_table_clear(&table);
    key_table_add_standard(&table);
    const Case cases[] = {
        {key_code_f(1), "00 3B"},
        {key_code_f(5), "00 3F"},
        {key_code_f(6), "00 40"},
        {key_code_f(10), "00 44"},
        {key_code_f(11), "00 85"},
        {key_code_f(12), "00 86"},
        {key_code_home, "00 47"},
        {key_code_up, "00 48"},
        {key_code_page_up, "00 49"},
        {key_code_left, "00 4B"},
        {key_code_right, "00 4D"},
        {key_code_end, "00 4F"},
        {key_code_down, "00 50"},
        {key_code_page_down, "00 51"},
        {key_code_insert, "00 52"},
        {key_code_delete, "00 53"},
        {key_code_find, "00 47"},
        {key_code_select, "00 4F"},
        {key_code_keypad_top_left, "00 47"},
        {key_code_keypad_bottom_left, "00 4F"},
        {key_code_keypad_top_right, "00 49"},
        {key_code_keypad_bottom_right, "00 51"},
        {key_code_shift_end, "00 4F"},
        {key_code_shift_up, "00 48"},
        {key_code_backspace, "08"},
        {key_code_enter, "0D"},
        {key_code_ctrl_end, "00 75"},
        {key_code_pointer_x10, "nothing"},
        {key_code_pointer_sgr, "nothing"},
        {key_code_unknown, "00 00"},
        {0x7000, "00 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decoded_code(&table, static_cast<int>(c.value)), c.expected) << c.value;
    }
}

// Every accented letter of code page 437, as its letter and combining accent (Unicode's
// decomposed form): composed, it is that byte.
TEST(KeyDecoder, EveryAccentedLetterOfCodePage437Composes) {
    const struct {
        char letter;
        char32_t accent;
        int byte;
    } letters[] = {
        {'C', 0x0327, 0x80}, {'u', 0x0308, 0x81}, {'e', 0x0301, 0x82}, {'a', 0x0302, 0x83},
        {'a', 0x0308, 0x84}, {'a', 0x0300, 0x85}, {'a', 0x030A, 0x86}, {'c', 0x0327, 0x87},
        {'e', 0x0302, 0x88}, {'e', 0x0308, 0x89}, {'e', 0x0300, 0x8A}, {'i', 0x0308, 0x8B},
        {'i', 0x0302, 0x8C}, {'i', 0x0300, 0x8D}, {'A', 0x0308, 0x8E}, {'A', 0x030A, 0x8F},
        {'E', 0x0301, 0x90}, {'o', 0x0302, 0x93}, {'o', 0x0308, 0x94}, {'o', 0x0300, 0x95},
        {'u', 0x0302, 0x96}, {'u', 0x0300, 0x97}, {'y', 0x0308, 0x98}, {'O', 0x0308, 0x99},
        {'U', 0x0308, 0x9A}, {'a', 0x0301, 0xA0}, {'i', 0x0301, 0xA1}, {'o', 0x0301, 0xA2},
        {'u', 0x0301, 0xA3}, {'n', 0x0303, 0xA4}, {'N', 0x0303, 0xA5},
    };
    for (const auto& l : letters) {
        EXPECT_EQ(cp437_from_unicode(composed_letter(static_cast<char32_t>(l.letter), l.accent)),
                  l.byte)
            << l.letter << " U+" << std::hex << static_cast<unsigned>(l.accent);
    }
    EXPECT_EQ(composed_letter('e', 'e'), 0u);
    EXPECT_EQ(composed_letter('1', 0x0301), 0u);
    EXPECT_EQ(composed_letter(0xE9, 0x0301), 0u) << "no second accent on an accented letter";
}

TEST(KeyTable, FirstBindingWinsAndUnknownCodesAreAbsent) {
    KeyTable table;
    key_table_clear(&table);
    key_table_add(&table, 600, extended_key(scan_ctrl_end));
    key_table_add(&table, 600, extended_key(scan_end));
    EXPECT_EQ(key_table_find(&table, 600), extended_key(scan_ctrl_end));
    EXPECT_EQ(key_table_find(&table, 601), -1);
}

// Characters from bytes: UTF-8 strictly (no overlong forms, no surrogates, nothing past
// U+10FFFF); each bad sequence is one invalid character and the next byte starts afresh.
std::string chars_from(const std::string& bytes, bool utf8) {
    CharDecoder decoder;
    char_decoder_start(&decoder, utf8);
    std::string text;
    char32_t found[2];
    auto put = [&](int count) {
        for (int i = 0; i < count; ++i) {
            char item[16];
            if (found[i] == char_invalid) {
                std::snprintf(item, sizeof item, "bad");
            } else {
                std::snprintf(item, sizeof item, "%X", static_cast<unsigned>(found[i]));
            }
            text += text.empty() ? "" : " ";
            text += item;
        }
    };
    for (const char byte : bytes) {
        put(char_decoder_take(&decoder, static_cast<unsigned char>(byte), found));
    }
    put(char_decoder_end(&decoder, found));
    return text;
}

TEST(CharDecoder, Utf8) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const struct {
        const char* bytes;
        const char* expected;
    } cases[] = {
        {"a", "61"},
        {"\303\251", "E9"},
        {"\342\202\254", "20AC"},
        {"\360\237\230\200", "1F600"},
        {"\351abc", "bad 61 62 63"},
        {"\200", "bad"},
        {"\277\277", "bad bad"},
        {"\300\201", "bad bad"},     // overlong lead bytes are never valid
        {"\340\200\201", "bad"},     // overlong three-byte form
        {"\355\240\200", "bad"},     // a surrogate
        {"\364\220\200\200", "bad"}, // past U+10FFFF
        {"\370\210\200\200\200", "bad bad bad bad bad"},
        {"\342\202", "bad"},            // cut short by the end of the input
        {"\342\202\303\251", "bad E9"}, // cut short by another character
        {"\303\003", "bad 3"},
        {"\377\376a", "bad bad 61"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chars_from(c.bytes, true), c.expected) << c.bytes;
    }
}

// The user's ESCDELAY, in ms: a value that is not a number of ms counts as absent.
TEST(EscapeDelay, UserValueOrDefault) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {nullptr, 25},
        {"", 25},
        {"abc", 25},
        {"-5", 25},
        {"-0", 25},
        {"0", 0},
        {"10", 10},
        {"250", 250},
        {"1000", 1000},
        {"1001", 1000},
        {"99999999999999999999", 1000},
        {"12ms", 25},
        {" 40", 25},
        {"4.5", 25},
        {"+30", 25},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_reader_escape_delay_ms(c.value), c.expected)
            << (c.value ? c.value : "(absent)");
    }
}

// The key reader's clock here: each look comes after the one before, a test after another.
long long look_us = 0;

// Puts bytes in as the reads of a terminal's input bring them, however many reads that takes.
void put_read(const std::string& bytes, long long at_us) {
    size_t done = 0;
    while (done < bytes.size()) {
        const int count = std::min(key_reader_room(), static_cast<int>(bytes.size() - done));
        ASSERT_GT(count, 0) << "no room in the key reader";
        key_reader_put(reinterpret_cast<const unsigned char*>(bytes.data()) + done, count, at_us);
        done += static_cast<size_t>(count);
    }
}

// Decodes what the key reader gives into keys (as text, after the ones there) until it has
// nothing complete; false when it had nothing at all.
bool take_decoded(const KeyTable* table, KeyInput* input, std::string* keys) {
    bool any = false;
    for (;;) {
        const int value = key_reader_next();
        int found[3];
        const int count = decode_input(table, input, value, found);
        for (int i = 0; i < count; ++i) {
            *keys += keys->empty() ? "" : " ";
            *keys += key_text(found[i]);
        }
        if (value == reader_none) {
            return any;
        }
        any = true;
    }
}

// Sends bytes as the terminal would, all in one read, then nothing however long the reader
// looks, and returns every key decoded from them.
std::string keys_of_terminal(const KeyTable* table, const std::string& bytes) {
    look_us += 10000000;
    std::string keys;
    KeyInput input;
    key_input_start(&input, true);
    size_t done = 0;
    while (done < bytes.size()) {
        const int count = std::min(key_reader_room(), static_cast<int>(bytes.size() - done));
        key_reader_put(reinterpret_cast<const unsigned char*>(bytes.data()) + done, count, look_us);
        done += static_cast<size_t>(count);
        take_decoded(table, &input, &keys);
    }
    key_reader_nothing_came(look_us + 5000000);
    take_decoded(table, &input, &keys);
    return keys;
}

// A terminal type's description, our lookups and fallbacks, the key reader and the decoder:
// what the bytes a terminal sends become.
class TerminalKeys : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // Typed characters arrive in UTF-8, as in the program.
        std::setlocale(LC_ALL, "C.UTF-8");
        int error = 0;
        ASSERT_EQ(setupterm(GetParam(), -1, &error), 0) << GetParam();
        key_reader_start(25, nullptr);
        key_table_clear(&table);
        key_table_add_standard(&table);
        terminal_keys_bind();
    }

    void TearDown() override { del_curterm(cur_term); }

    std::string keys_from(const std::string& bytes) { return keys_of_terminal(&table, bytes); }

    KeyTable table;
};

struct Sequence {
    const char* bytes;
    const char* expected;
    const char* sent_by;
};

// What xterm, VTE, kitty, tmux, screen, urxvt and the Linux console send for the program's
// keys. Each must decode under every terminal type, as tmux and screen pass on xterm's keys
// whatever TERM says inside them.
const Sequence terminal_sequences[] = {
    {"\033OP", "00 3B", "xterm F1"},
    {"\033OQ", "00 3C", "xterm F2"},
    {"\033OR", "00 3D", "xterm F3"},
    {"\033OS", "00 3E", "xterm F4"},
    {"\033[15~", "00 3F", "xterm F5"},
    {"\033[17~", "00 40", "F6"},
    {"\033[18~", "00 41", "F7"},
    {"\033[19~", "00 42", "F8"},
    {"\033[20~", "00 43", "F9"},
    {"\033[21~", "00 44", "F10"},
    {"\033[[A", "00 3B", "linux F1"},
    {"\033[[E", "00 3F", "linux F5"},
    {"\033[11~", "00 3B", "urxvt F1"},
    {"\033[14~", "00 3E", "urxvt F4"},
    {"\033[H", "00 47", "xterm Home"},
    {"\033OH", "00 47", "xterm keypad Home"},
    {"\033[1~", "00 47", "tmux Home"},
    {"\033[7~", "00 47", "urxvt Home"},
    {"\033[F", "00 4F", "xterm End"},
    {"\033OF", "00 4F", "xterm keypad End"},
    {"\033[4~", "00 4F", "tmux End"},
    {"\033[8~", "00 4F", "urxvt End"},
    {"\033[1;5F", "00 75", "xterm, st, foot Ctrl+End"},
    {"\033[J", "00 75", "st Ctrl+End, keypad off"},
    {"\033[8^", "00 75", "urxvt Ctrl+End"},
    {"\033[1;6F", "00 75", "xterm Ctrl+Shift+End"},
    {"\033[8@", "00 75", "urxvt Ctrl+Shift+End"},
    {"\033[1;2H", "00 47", "xterm Shift+Home"},
    {"\033[1;2F", "00 4F", "xterm Shift+End"},
    {"\033[7$", "00 47", "urxvt Shift+Home"},
    {"\033[8$", "00 4F", "urxvt Shift+End"},
    {"\033[1;2A", "00 48", "xterm Shift+Up"},
    {"\033[1;2B", "00 50", "xterm Shift+Down"},
    {"\033[1;2C", "00 4D", "xterm Shift+Right"},
    {"\033[1;2D", "00 4B", "xterm Shift+Left"},
    {"\033[a", "00 48", "urxvt Shift+Up"},
    {"\033[d", "00 4B", "urxvt Shift+Left"},
    {"\033[5;2~", "00 49", "xterm Shift+PgUp"},
    {"\033[6;2~", "00 51", "xterm Shift+PgDn"},
    {"\033[4h", "00 52", "st Ins, keypad off"},
    {"\033[P", "00 53", "st Del, keypad off"},
    {"\033[3;2~", "00 53", "xterm Shift+Del"},
    {"\033OM", "0D", "keypad Enter in application mode"},
    {"\033[A", "00 48", "Up"},
    {"\033OA", "00 48", "keypad Up"},
    {"\033[B", "00 50", "Down"},
    {"\033[C", "00 4D", "Right"},
    {"\033[D", "00 4B", "Left"},
    {"\033[5~", "00 49", "PgUp"},
    {"\033[6~", "00 51", "PgDn"},
    {"\033[2~", "00 52", "Ins"},
    {"\033[3~", "00 53", "Del"},
    {"\r", "0D", "Enter"},
    {"\177", "08", "Backspace"},
    {"\b", "08", "Ctrl+H"},
    {"\t", "09", "Tab"},
    {"\003", "break", "Ctrl-C"},
    {"\303\251", "82", "e acute in UTF-8"},
    {"\342\202\254", "00 00", "euro sign"},
    // A letter and a combining accent after it, as some input methods send them and as
    // decomposed text is pasted, are the accented letter: é, not e and a rejected key.
    {"e\314\201", "82", "e, combining acute"},
    {"E\314\201", "90", "E, combining acute"},
    {"e\314\200", "8A", "e, combining grave"},
    {"e\314\202", "88", "e, combining circumflex"},
    {"e\314\210", "89", "e, combining diaeresis"},
    {"a\314\200", "85", "a, combining grave"},
    {"c\314\247", "87", "c, combining cedilla"},
    {"C\314\247", "80", "C, combining cedilla"},
    {"i\314\202", "8C", "i, combining circumflex"},
    {"u\314\210", "81", "u, combining diaeresis"},
    {"A\314\212", "8F", "A, combining ring"},
    {"n\314\203", "A4", "n, combining tilde"},
    {"y\314\210", "98", "y, combining diaeresis"},
    {"e\314\201t\314\201e\314\201", "82 74 00 00 82", "e t e, each with an acute: no t acute"},
    {"e\314\201\314\201", "82 00 00", "a second acute has nothing to go on"},
    {"\314\201", "00 00", "a combining acute alone"},
    {"z\314\214", "00 00", "z caron, one letter that code page 437 lacks"},
    {"ab", "61 62", "letters with no accent"},
    {"e\177", "65 08", "e, then Backspace"},
    {"e\033OP", "65 00 3B", "e, then F1"},
    // A byte that is not UTF-8 is one rejected key; the bytes after it arrive.
    {"\351abc", "00 00 61 62 63", "Latin-1 e acute, then abc"},
    {"\351\003", "00 00 break", "Latin-1 e acute, then Ctrl-C"},
    {"\303", "00 00", "a lead byte at the end of the input"},
    {"\303\033OP", "00 00 00 3B", "a lead byte, then F1"},
    // Alt with a character: an Escape and the character in one read, one key that no screen
    // accepts, never an Escape (which leaves a screen) and then the character.
    {"\033x", "00 00", "Alt+X"},
    {"\033l", "00 00", "Alt+L"},
    {"\0332", "00 00", "Alt+2"},
    {"\033X", "00 00", "Alt+Shift+X"},
    {"\033 ", "00 00", "Alt+Space"},
    {"\033~", "00 00", "Alt+~"},
    {"\033[", "00 00", "Alt+[, the start of a sequence that never comes"},
    {"\033O", "00 00", "Alt+Shift+O, the same"},
    {"\033la", "00 00 61", "Alt+L, then a"},
    // The terminal's other keys are one key that no screen accepts, never an Escape and then
    // the rest as typed keys.
    {"\033[1;3A", "00 00", "xterm Alt+Up"},
    {"\033[1;5P", "00 00", "xterm Ctrl+F1"},
    {"\033[Z", "00 00", "Shift+Tab"},
    {"\033OE", "00 00", "keypad 5"},
    {"\033[200~", "00 00", "the start of a paste"},
    // Alt sent as an Escape before the key's own sequence (urxvt; any terminal under screen):
    // one rejected key too. Escape pressed twice stays two Escapes.
    {"\033\033[A", "00 00", "urxvt Alt+Up"},
    {"\033\033[17~", "00 00", "urxvt Alt+F6"},
    {"\033\033OP", "00 00", "Alt+F1, Escape first"},
    {"\033\033[1;3A", "00 00", "Alt and xterm Alt+Up"},
    {"\033\033", "1B 1B", "Escape twice"},
    {"\033\033x", "1B 00 00", "Escape, then Alt+X"},
};

TEST_P(TerminalKeys, EveryKnownSequenceDecodes) {
    for (const Sequence& sequence : terminal_sequences) {
        EXPECT_EQ(keys_from(sequence.bytes), sequence.expected)
            << sequence.sent_by << " under " << GetParam();
    }
}

TEST_P(TerminalKeys, LoneEscapeArrivesAlone) {
    EXPECT_EQ(keys_from("\033"), "1B");
}

// A read of the terminal's input, after the input was seen silent for silence_ms since the read
// before (-1: nobody looked in between).
struct Piece {
    std::string bytes;
    int silence_ms;
};

// The key reader with a few bindings of its own, and an answer sink that keeps what it is given.
std::vector<std::string> answers_given;

void keep_answer(const unsigned char* bytes, int length) {
    answers_given.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

void start_small_reader() {
    key_reader_start(25, keep_answer);
    key_reader_bind("\033[1;5F", 700);
    key_reader_bind("\033OP", key_code_f(1));
    key_reader_bind("\033[A", key_code_up);
    key_reader_set_unknown_code(701);
    answers_given.clear();
}

void take_all(std::vector<int>* got) {
    for (int value = key_reader_next(); value != reader_none; value = key_reader_next()) {
        got->push_back(value);
    }
}

// Puts the pieces in as they come, taking what is complete after each (as a program that keeps
// reading) or only after the last (as one that was busy meanwhile; a piece longer than the
// reader's room is still taken as it is read), then looks once more a second later.
std::vector<int> keys_of_pieces(const std::vector<Piece>& pieces, bool take_each) {
    std::vector<int> got;
    for (const Piece& piece : pieces) {
        if (piece.silence_ms >= 0) {
            look_us += piece.silence_ms * 1000LL;
            key_reader_nothing_came(look_us);
        }
        look_us += 100;
        size_t done = 0;
        while (done < piece.bytes.size()) {
            if (key_reader_room() == 0) {
                take_all(&got);
            }
            const int count =
                std::min(key_reader_room(), static_cast<int>(piece.bytes.size() - done));
            key_reader_put(reinterpret_cast<const unsigned char*>(piece.bytes.data()) + done, count,
                           look_us);
            done += static_cast<size_t>(count);
        }
        if (take_each) {
            take_all(&got);
        }
    }
    take_all(&got);
    look_us += 1000000;
    key_reader_nothing_came(look_us);
    take_all(&got);
    return got;
}

// Whether bytes belong together is judged by when they came, however late they are taken.
TEST(KeyReader, BytesBelongTogetherByWhenTheyCame) {
    struct PiecesCase {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<int> expected;
    };
    const PiecesCase cases[] = {
        {"a sequence from a slow line", {{"\033[", 0}, {"1;5", 10}, {"F", 10}}, {700}},
        {"F1 cut after its Escape", {{"\033", 0}, {"OP", 20}}, {key_code_f(1)}},
        {"nobody looked in between: still one", {{"\033", 0}, {"OP", -1}}, {key_code_f(1)}},
        // Escape and then a key, as a person types them: two reads, two keys.
        {"Escape, a key 40 ms later", {{"\033", 0}, {"x", 40}}, {27, 'x'}},
        {"Escape, then L", {{"\033", 0}, {"L", 40}}, {27, 'L'}},
        {"a key in a read of its own", {{"\033", 0}, {"x", 5}}, {27, 'x'}},
        {"Escape after a letter", {{"a\033", 0}, {"x", 40}}, {'a', 27, 'x'}},
        {"Escape, then [ and A after the delay", {{"\033", 0}, {"[A", 40}}, {27, '[', 'A'}},
        {"Escape, then O after the delay", {{"\033", 0}, {"O", 30}}, {27, 'O'}},
        {"Alt+X", {{"\033x", 0}}, {701}},
        {"a key no entry binds, cut", {{"\033[1;3", 0}, {"A", 10}}, {701}},
        {"Alt and a key's sequence, cut", {{"\033\033", 0}, {"[", 10}, {"A", 10}}, {701}},
        {"Escape twice, then x", {{"\033\033", 0}, {"x", 40}}, {27, 27, 'x'}},
        {"keys around a cut sequence",
         {{"a\033[", 0}, {"A", 10}, {"b", 40}},
         {'a', key_code_up, 'b'}},
    };
    for (const PiecesCase& c : cases) {
        for (const bool take_each : {true, false}) {
            start_small_reader();
            EXPECT_EQ(keys_of_pieces(c.pieces, take_each), c.expected)
                << c.what << (take_each ? "" : ", taken at the end");
            EXPECT_FALSE(key_reader_holds_bytes()) << c.what;
        }
    }
}

// A lone Escape waits for its rest the escape delay from the look that brought it, and comes
// out at the first look after that which finds nothing more.
TEST(KeyReader, ALoneEscapeWaitsTheDelayFromItsLook) {
    start_small_reader();
    look_us += 1000000;
    const long long came = look_us;
    put_read("\033", came);
    EXPECT_EQ(key_reader_next(), reader_none);
    EXPECT_EQ(key_reader_due_us(), came + 25000);
    key_reader_nothing_came(came + 24000);
    EXPECT_EQ(key_reader_next(), reader_none);
    key_reader_nothing_came(came + 25000);
    EXPECT_EQ(key_reader_next(), 27);
    EXPECT_EQ(key_reader_given_look_us(), came);
    EXPECT_EQ(key_reader_due_us(), -1);
}

// The terminal's answers go to the answer sink wherever they come, whole or in pieces, once or
// again, and never turn into keys; an answer far too long is dropped to its end, and what comes
// after it is keys again.
TEST(KeyReader, AnswersAreTakenOutWhereverTheyCome) {
    const std::string colour = "\033]4;22;rgb:aaaa/5555/0000\007";
    const std::string colour_st = "\033]4;22;rgb:aaaa/5555/0000\033\\";
    const std::string device = "\033[?64;1;2;6;9;15;16;17;18;21;22;28c";
    const std::string overlong = "\033]4;22;rgb:" + std::string(100000, 'a');
    struct AnswerCase {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<int> keys;
        std::vector<std::string> answers;
    };
    std::vector<Piece> byte_by_byte;
    for (const char byte : colour + device) {
        byte_by_byte.push_back({std::string(1, byte), 2});
    }
    const AnswerCase cases[] = {
        {"both, in one read", {{colour + device, 0}}, {}, {colour, device}},
        {"ended by ESC backslash", {{colour_st, 0}}, {}, {colour_st}},
        {"among keys", {{"a" + colour + "b" + device + "c", 0}}, {'a', 'b', 'c'}, {colour, device}},
        {"twice",
         {{colour + device, 0}, {colour + device, 300}},
         {},
         {colour, device, colour, device}},
        {"the colour after the device", {{device, 0}, {colour, 50}}, {}, {device, colour}},
        {"a byte at a time", byte_by_byte, {}, {colour, device}},
        {"cut after its Escape", {{"\033", 0}, {colour.substr(1), 10}}, {}, {colour}},
        {"an Escape before an answer", {{"\033" + device, 0}}, {27}, {device}},
        {"a report of another kind",
         {{"\033[?1000;2$y\033[>41;351;0c", 0}},
         {},
         {"\033[?1000;2$y", "\033[>41;351;0c"}},
        {"Alt+], nothing after it", {{"\033]", 0}}, {701}, {}},
        {"Alt+], then typing", {{"\033]", 0}, {"4", 40}}, {701, '4'}, {}},
        {"gone wrong half way", {{"\033]4;22\rx", 0}}, {701, '4', ';', '2', '2', '\r', 'x'}, {}},
        {"far too long, then a key", {{overlong + "\007", 0}, {"x", 40}}, {'x'}, {}},
        {"far too long, ended by ESC backslash", {{overlong + "\033\\x", 0}}, {'x'}, {}},
        {"far too long, never ended, then a key", {{overlong, 0}, {"x", 40}}, {'x'}, {}},
        {"far too long, Ctrl-C in it", {{overlong + "\003", 0}}, {3}, {}},
        {"far too long, an answer after it", {{overlong + "\007" + device, 0}}, {}, {device}},
    };
    for (const AnswerCase& c : cases) {
        for (const bool take_each : {true, false}) {
            start_small_reader();
            EXPECT_EQ(keys_of_pieces(c.pieces, take_each), c.keys)
                << c.what << (take_each ? "" : ", taken at the end");
            EXPECT_EQ(answers_given, c.answers) << c.what;
            EXPECT_FALSE(key_reader_holds_bytes()) << c.what;
        }
    }
}

// Every terminal description on the machine (ncurses-term's 2,800 or so): each string that it
// binds to one of the program's keys decodes to that key, whatever the built-in sequences say.
// Where it binds one string to several keys, a main key (F1-F12, the cursor and editing keys,
// Backspace, keypad Enter) wins over a stand-in for one (Find for Home, a shifted key, a keypad
// corner), and both over Ctrl+End. A string that is a single printable character is typed text,
// and one that begins or continues another of the entry's strings cannot be told apart from it:
// neither is checked.
struct DescribedKey {
    const char* name;
    int key;
    int rank; // 0 a main key, 1 a stand-in, 2 Ctrl+End
};

const DescribedKey described_keys[] = {
    {"kf1", extended_key(scan_f1), 0},
    {"kf2", extended_key(scan_f2), 0},
    {"kf3", extended_key(scan_f3), 0},
    {"kf4", extended_key(scan_f4), 0},
    {"kf5", extended_key(scan_f5), 0},
    {"kf6", extended_key(scan_f6), 0},
    {"kf7", extended_key(scan_f6 + 1), 0},
    {"kf8", extended_key(scan_f6 + 2), 0},
    {"kf9", extended_key(scan_f6 + 3), 0},
    {"kf10", extended_key(scan_f10), 0},
    {"kf11", extended_key(scan_f11), 0},
    {"kf12", extended_key(scan_f12), 0},
    {"khome", extended_key(scan_home), 0},
    {"kcuu1", extended_key(scan_up), 0},
    {"kpp", extended_key(scan_page_up), 0},
    {"kcub1", extended_key(scan_left), 0},
    {"kcuf1", extended_key(scan_right), 0},
    {"kend", extended_key(scan_end), 0},
    {"kcud1", extended_key(scan_down), 0},
    {"knp", extended_key(scan_page_down), 0},
    {"kich1", extended_key(scan_insert), 0},
    {"kdch1", extended_key(scan_delete), 0},
    {"kbs", 8, 0},
    {"kent", 13, 0},
    {"kfnd", extended_key(scan_home), 1},
    {"kslt", extended_key(scan_end), 1},
    {"ka1", extended_key(scan_home), 1},
    {"kc1", extended_key(scan_end), 1},
    {"ka3", extended_key(scan_page_up), 1},
    {"kc3", extended_key(scan_page_down), 1},
    {"kHOM", extended_key(scan_home), 1},
    {"kEND", extended_key(scan_end), 1},
    {"kLFT", extended_key(scan_left), 1},
    {"kRIT", extended_key(scan_right), 1},
    {"kri", extended_key(scan_up), 1},
    {"kind", extended_key(scan_down), 1},
    {"kPRV", extended_key(scan_page_up), 1},
    {"kNXT", extended_key(scan_page_down), 1},
    {"kIC", extended_key(scan_insert), 1},
    {"kDC", extended_key(scan_delete), 1},
    {"kEND5", extended_key(scan_ctrl_end), 2},
    {"kEND6", extended_key(scan_ctrl_end), 2},
};

std::vector<std::string> terminal_names() {
    std::vector<std::string> names;
    for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error) || it->is_symlink(error)) {
                names.push_back(it->path().filename().string());
            }
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The key a description's string must decode to, or -1 when it is not checked.
int expected_described_key(const std::vector<std::pair<std::string, DescribedKey>>& strings,
                           const std::string& text, std::vector<int>* allowed) {
    if (text.size() == 1 && text[0] >= 0x20 && text[0] < 0x7F) {
        return -1;
    }
    int best_rank = 3;
    for (const auto& [other, key] : strings) {
        if (other == text) {
            best_rank = std::min(best_rank, key.rank);
        } else if (other.compare(0, text.size(), text) == 0 ||
                   text.compare(0, other.size(), other) == 0) {
            return -1;
        }
    }
    allowed->clear();
    for (const auto& [other, key] : strings) {
        if (other == text && key.rank == best_rank) {
            allowed->push_back(key.key);
        }
    }
    return allowed->front();
}

// Where an entry and the sequences of other terminals disagree, the entry is right; what it
// leaves out, they still fill.
TEST(TerminfoKeys, TheEntryWinsWhereOtherTerminalsDisagree) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const struct {
        const char* terminal;
        const char* bytes;
        const char* expected;
    } cases[] = {
        {"aaa", "\033OA", "00 3B"},             // F1, which xterm sends for keypad Up
        {"aaa", "\033[A", "00 48"},             // its own Up
        {"NCR260VT300WPP", "\033[4~", "00 53"}, // Delete, tmux's End
        {"NCR260VT300WPP", "\033[1~", "00 4F"}, // End, tmux's Home
        {"st-256color", "\033[1;5F", "00 75"},  // Ctrl+End: the entry's ked, no key of ours
        {"xterm-sco", "\033[M", "00 3B"},       // F1, the start of an X10 mouse report
    };
    for (const auto& c : cases) {
        int error = 0;
        if (setupterm(c.terminal, -1, &error) != 0) {
            ADD_FAILURE() << "no terminal description " << c.terminal << " (ncurses-term)";
            continue;
        }
        key_reader_start(25, nullptr);
        KeyTable table;
        key_table_clear(&table);
        key_table_add_standard(&table);
        terminal_keys_bind();
        int x10 = 0;
        int sgr = 0;
        terminal_keys_bind_pointer_reports(&x10, &sgr);
        EXPECT_EQ(keys_of_terminal(&table, c.bytes), c.expected) << c.terminal;
        del_curterm(cur_term);
    }
}

TEST(TerminfoKeys, EachDescriptionsOwnStringsDecodeToTheirKeys) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const std::vector<std::string> names = terminal_names();
    ASSERT_FALSE(names.empty()) << "no terminal descriptions on this machine";
    int entries = 0;
    int checks = 0;
    int failures = 0;
    std::string failed;
    for (const std::string& name : names) {
        int error = 0;
        if (setupterm(name.c_str(), -1, &error) != 0) {
            // A hard-copy or generic entry is still loaded.
            if (cur_term != nullptr) {
                del_curterm(cur_term);
            }
            continue;
        }
        ++entries;
        key_reader_start(25, nullptr);
        KeyTable table;
        key_table_clear(&table);
        key_table_add_standard(&table);
        terminal_keys_bind();
        const char* kmous = tigetstr("kmous");
        if (kmous != nullptr && kmous != reinterpret_cast<char*>(-1) && kmous[0] != 0) {
            int x10 = 0;
            int sgr = 0;
            terminal_keys_bind_pointer_reports(&x10, &sgr);
        }
        std::vector<std::pair<std::string, DescribedKey>> strings;
        for (const DescribedKey& key : described_keys) {
            const char* text = tigetstr(key.name);
            if (text != nullptr && text != reinterpret_cast<char*>(-1) && text[0] != 0 &&
                (kmous == nullptr || kmous == reinterpret_cast<char*>(-1) ||
                 std::string(text).rfind(kmous, 0) != 0)) {
                strings.push_back({text, key});
            }
        }
        std::vector<int> allowed;
        for (const auto& [text, key] : strings) {
            if (expected_described_key(strings, text, &allowed) < 0) {
                continue;
            }
            ++checks;
            const std::string got = keys_of_terminal(&table, text);
            bool good = false;
            for (const int expected : allowed) {
                good = good || got == key_text(expected);
            }
            if (!good) {
                ++failures;
                if (failures <= 40) {
                    failed += name + " " + key.name + " gives " + got + "\n";
                }
            }
        }
        del_curterm(cur_term);
    }
    EXPECT_EQ(failures, 0) << failures << " of " << checks << " checks in " << entries
                           << " entries fail:\n"
                           << failed;
}

// A mouse report's body is read byte by byte as it came: a byte bound to a key (0x7F, the
// Backspace of most entries) or one that starts a sequence is still the report's.
TEST(KeyReader, RawBytesKeepNoBinding) {
    key_reader_start(25, nullptr);
    key_reader_bind("\177", key_code_backspace);
    key_reader_bind("\033[A", key_code_up);
    key_reader_set_unknown_code(701);
    put_read("\177\033[A\377\033[A", look_us += 1000000);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) {
        got.push_back(key_reader_next_byte());
    }
    got.push_back(key_reader_next());
    got.push_back(key_reader_next_byte());
    EXPECT_EQ(got, (std::vector<int>{0x7F, 0x1B, '[', 'A', 0xFF, key_code_up, reader_none}));
    EXPECT_FALSE(key_reader_holds_bytes());
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeys,
                         testing::Values("xterm-256color", "tmux-256color", "screen-256color",
                                         "screen", "linux", "rxvt-unicode-256color", "vt220",
                                         "xterm", "st-256color", "foot", "xterm-kitty"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
