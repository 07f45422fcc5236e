#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"
#include "platform/terminal/key_reader.h"

#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <term.h>

void key_table_clear(KeyTable* table) {
    table->count = 0;
}

void key_table_add(KeyTable* table, int code, int key) {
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
    return -1;
}

namespace {

struct StandardKey {
    int code;
    int key;
};

// Shifted keys act as the plain ones; the vt220 entry's Find and Select are Home and End, and
// so are the corners of a keypad without NumLock.
const StandardKey standard_keys[] = {
    {KEY_HOME, extended_key(scan_home)},
    {KEY_UP, extended_key(scan_up)},
    {KEY_PPAGE, extended_key(scan_page_up)},
    {KEY_LEFT, extended_key(scan_left)},
    {KEY_RIGHT, extended_key(scan_right)},
    {KEY_END, extended_key(scan_end)},
    {KEY_DOWN, extended_key(scan_down)},
    {KEY_NPAGE, extended_key(scan_page_down)},
    {KEY_IC, extended_key(scan_insert)},
    {KEY_DC, extended_key(scan_delete)},
    {KEY_FIND, extended_key(scan_home)},
    {KEY_SELECT, extended_key(scan_end)},
    {KEY_A1, extended_key(scan_home)},
    {KEY_C1, extended_key(scan_end)},
    {KEY_A3, extended_key(scan_page_up)},
    {KEY_C3, extended_key(scan_page_down)},
    {KEY_SHOME, extended_key(scan_home)},
    {KEY_SEND, extended_key(scan_end)},
    {KEY_SLEFT, extended_key(scan_left)},
    {KEY_SRIGHT, extended_key(scan_right)},
    {KEY_SR, extended_key(scan_up)},
    {KEY_SF, extended_key(scan_down)},
    {KEY_SPREVIOUS, extended_key(scan_page_up)},
    {KEY_SNEXT, extended_key(scan_page_down)},
    {KEY_SIC, extended_key(scan_insert)},
    {KEY_SDC, extended_key(scan_delete)},
    {KEY_F(11), extended_key(scan_f11)},
    {KEY_F(12), extended_key(scan_f12)},
    {KEY_BACKSPACE, 8},
    {KEY_ENTER, 13},
};

// Sequences that the common terminals (xterm, VTE, kitty, foot, st, urxvt, tmux, screen, the
// Linux console) send for the program's keys, in every mode they send them in. They fill what
// the terminal's entry leaves out: tmux and screen pass on the outer terminal's keys whatever
// TERM says inside them, and some entries give the bytes of Ctrl+End to a key the program has
// no use for (st's ked, urxvt's kel). Where the entry binds a string to one of the program's
// keys, the entry is right. Shifted keys act as the plain ones.
struct KnownSequence {
    const char* sequence;
    int code; // 0: the Ctrl+End code
};

const KnownSequence known_sequences[] = {
    // Ctrl+End (and Ctrl+Shift+End): xterm, VTE, kitty, foot, st; st without keypad mode;
    // urxvt; some vt220 emulations.
    {"\033[1;5F", 0},
    {"\033[1;6F", 0},
    {"\033[J", 0},
    {"\033[8^", 0},
    {"\033[8@", 0},
    {"\033[4;5~", 0},
    // Home and End.
    {"\033[1~", KEY_HOME},
    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},
    {"\033[7~", KEY_HOME},
    {"\033[1;2H", KEY_HOME},
    {"\033[7$", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[F", KEY_END},
    {"\033OF", KEY_END},
    {"\033[8~", KEY_END},
    {"\033[1;2F", KEY_END},
    {"\033[8$", KEY_END},
    // Function keys: xterm, urxvt, the Linux console.
    {"\033OP", KEY_F(1)},
    {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},
    {"\033[[A", KEY_F(1)},
    {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},
    {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},
    {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},
    // Ins, Del, PgUp, PgDn; st sends ESC [ 4 h and ESC [ P for Ins and Del out of keypad mode.
    {"\033[2~", KEY_IC},
    {"\033[4h", KEY_IC},
    {"\033[2;2~", KEY_IC},
    {"\033[3~", KEY_DC},
    {"\033[P", KEY_DC},
    {"\033[3;2~", KEY_DC},
    {"\033[3$", KEY_DC},
    {"\033[5~", KEY_PPAGE},
    {"\033[5;2~", KEY_PPAGE},
    {"\033[5$", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    {"\033[6;2~", KEY_NPAGE},
    {"\033[6$", KEY_NPAGE},
    // Cursor keys, normal and application mode, and shifted (xterm, urxvt).
    {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},
    {"\033[1;2A", KEY_UP},
    {"\033[1;2B", KEY_DOWN},
    {"\033[1;2C", KEY_RIGHT},
    {"\033[1;2D", KEY_LEFT},
    {"\033[a", KEY_UP},
    {"\033[b", KEY_DOWN},
    {"\033[c", KEY_RIGHT},
    {"\033[d", KEY_LEFT},
    // The keypad's Enter in application mode.
    {"\033OM", KEY_ENTER},
};

// Extended terminfo names of Ctrl+End (with Shift too).
const char* const ctrl_end_names[] = {"kEND5", "kEND6"};

// Codes of our own, past the standard ones: Ctrl+End, a key of the terminal's that no key of
// the program is, and the starts of the two mouse report encodings.
constexpr int ctrl_end_code = KEY_MAX + 1;
constexpr int unknown_key_code = KEY_MAX + 2;
constexpr int pointer_x10_start = KEY_MAX + 3;
constexpr int pointer_sgr_start = KEY_MAX + 4;

bool usable(const char* text) {
    return text != nullptr && text != reinterpret_cast<char*>(-1) && text[0] != 0;
}

// Where two keys share a string, the first keeps it.
void bind_if_free(const char* text, int code) {
    if (usable(text) && key_reader_code(text) == 0) {
        key_reader_bind(text, code);
    }
}

// The terminal's own strings for the program's keys.
void bind_described_keys() {
    const struct {
        const char* text;
        int code;
    } described[] = {
        {key_f1, KEY_F(1)},
        {key_f2, KEY_F(2)},
        {key_f3, KEY_F(3)},
        {key_f4, KEY_F(4)},
        {key_f5, KEY_F(5)},
        {key_f6, KEY_F(6)},
        {key_f7, KEY_F(7)},
        {key_f8, KEY_F(8)},
        {key_f9, KEY_F(9)},
        {key_f10, KEY_F(10)},
        {key_f11, KEY_F(11)},
        {key_f12, KEY_F(12)},
        {key_home, KEY_HOME},
        {key_up, KEY_UP},
        {key_ppage, KEY_PPAGE},
        {key_left, KEY_LEFT},
        {key_right, KEY_RIGHT},
        {key_end, KEY_END},
        {key_down, KEY_DOWN},
        {key_npage, KEY_NPAGE},
        {key_ic, KEY_IC},
        {key_dc, KEY_DC},
        {key_find, KEY_FIND},
        {key_select, KEY_SELECT},
        {key_a1, KEY_A1},
        {key_c1, KEY_C1},
        {key_a3, KEY_A3},
        {key_c3, KEY_C3},
        {key_shome, KEY_SHOME},
        {key_send, KEY_SEND},
        {key_sleft, KEY_SLEFT},
        {key_sright, KEY_SRIGHT},
        {key_sr, KEY_SR},
        {key_sf, KEY_SF},
        {key_sprevious, KEY_SPREVIOUS},
        {key_snext, KEY_SNEXT},
        {key_sic, KEY_SIC},
        {key_sdc, KEY_SDC},
        {key_backspace, KEY_BACKSPACE},
        {key_enter, KEY_ENTER},
    };
    for (const auto& key : described) {
        bind_if_free(key.text, key.code);
    }
    for (const char* name : ctrl_end_names) {
        bind_if_free(tigetstr(name), ctrl_end_code);
    }
}

} // namespace

void key_table_add_standard(KeyTable* table) {
    for (int n = 1; n <= 10; ++n) {
        key_table_add(table, KEY_F(n), extended_key(scan_f1 + n - 1));
    }
    for (const StandardKey& key : standard_keys) {
        key_table_add(table, key.code, key.key);
    }
    key_table_add(table, ctrl_end_code, extended_key(scan_ctrl_end));
}

void key_table_add_terminal_keys() {
    bind_described_keys();
    for (const KnownSequence& known : known_sequences) {
        const int code = known.code == 0 ? ctrl_end_code : known.code;
        // What the entry binds, or what begins or continues one of its strings, stays the
        // entry's: it knows its terminal's keys better than a list of other terminals' does.
        if (key_reader_code(known.sequence) == 0) {
            key_reader_bind(known.sequence, code);
        }
    }
    // Other keys of the terminal (Alt+Up, Shift+F1...) are one key that no screen accepts,
    // not an Escape followed by the rest typed.
    key_reader_set_unknown_code(unknown_key_code);
}

namespace {

// An entry that gives a report's introducer to one of its keys (xterm-sco's F1 is ESC [ M)
// keeps its key: 0, and the mouse is not asked for.
int bind_report_start(const char* introducer, int code) {
    return key_reader_code(introducer) == 0 && key_reader_bind(introducer, code) ? code : 0;
}

} // namespace

void key_table_add_pointer_reports(int* x10_code, int* sgr_code) {
    const char* kmous = tigetstr("kmous");
    if (usable(kmous)) {
        key_reader_unbind(kmous);
    }
    *x10_code = bind_report_start("\033[M", pointer_x10_start);
    *sgr_code = bind_report_start("\033[<", pointer_sgr_start);
}

int escape_delay_ms(const char* value) {
    constexpr int absent = 25;
    constexpr int longest = 1000;
    if (value == nullptr || value[0] == 0) {
        return absent;
    }
    int ms = 0;
    for (const char* c = value; *c != 0; ++c) {
        if (*c < '0' || *c > '9') {
            return absent;
        }
        ms = ms * 10 + (*c - '0');
        if (ms > longest) {
            ms = longest + 1; // kept small: digits may go on
        }
    }
    return ms > longest ? longest : ms;
}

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

void char_decoder_start(CharDecoder* decoder, bool utf8) {
    decoder->utf8 = utf8;
    decoder->needed = 0;
    decoder->taken = 0;
    decoder->code = 0;
    decoder->lowest = 0;
    std::memset(&decoder->state, 0, sizeof decoder->state);
    decoder->held = 0;
}

namespace {

// A byte that begins a UTF-8 character: a lone one, or a lead byte with its length.
int utf8_begin(CharDecoder* decoder, unsigned char byte, char32_t out[1]) {
    if (byte < 0x80) {
        out[0] = byte;
        return 1;
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        decoder->needed = 1;
        decoder->code = byte & 0x1F;
        decoder->lowest = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        decoder->needed = 2;
        decoder->code = byte & 0x0F;
        decoder->lowest = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        decoder->needed = 3;
        decoder->code = byte & 0x07;
        decoder->lowest = 0x10000;
    } else {
        out[0] = char_invalid; // a continuation byte alone, C0, C1, F5-FF
        return 1;
    }
    decoder->taken = 1;
    return 0;
}

int utf8_take(CharDecoder* decoder, unsigned char byte, char32_t out[2]) {
    if (decoder->needed == 0) {
        return utf8_begin(decoder, byte, out);
    }
    if ((byte & 0xC0) != 0x80) {
        // The character is cut short: it is one bad key, and this byte starts afresh.
        decoder->needed = 0;
        decoder->taken = 0;
        out[0] = char_invalid;
        return 1 + utf8_begin(decoder, byte, out + 1);
    }
    decoder->code = (decoder->code << 6) | (byte & 0x3F);
    ++decoder->taken;
    if (--decoder->needed > 0) {
        return 0;
    }
    decoder->taken = 0;
    const char32_t code = decoder->code;
    const bool valid =
        code >= decoder->lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    out[0] = valid ? code : char_invalid;
    return 1;
}

// Another locale's character set, through the C library.
int locale_take(CharDecoder* decoder, unsigned char byte, char32_t out[2]) {
    const char text = static_cast<char>(byte);
    wchar_t wide = 0;
    const size_t result = std::mbrtowc(&wide, &text, 1, &decoder->state);
    if (result == static_cast<size_t>(-2)) {
        ++decoder->taken;
        return 0;
    }
    if (result != static_cast<size_t>(-1)) {
        decoder->taken = 0;
        out[0] = static_cast<char32_t>(wide);
        return 1;
    }
    std::memset(&decoder->state, 0, sizeof decoder->state);
    out[0] = char_invalid;
    if (decoder->taken == 0) {
        return 1;
    }
    // The unfinished character was the bad key; this byte starts afresh.
    decoder->taken = 0;
    const size_t again = std::mbrtowc(&wide, &text, 1, &decoder->state);
    if (again == static_cast<size_t>(-2)) {
        decoder->taken = 1;
        return 1;
    }
    if (again == static_cast<size_t>(-1)) {
        std::memset(&decoder->state, 0, sizeof decoder->state);
        out[1] = char_invalid;
    } else {
        out[1] = static_cast<char32_t>(wide);
    }
    return 2;
}

} // namespace

int char_decoder_take(CharDecoder* decoder, unsigned char byte, char32_t out[2]) {
    return decoder->utf8 ? utf8_take(decoder, byte, out) : locale_take(decoder, byte, out);
}

int char_decoder_end(CharDecoder* decoder, char32_t out[1]) {
    if (decoder->taken == 0) {
        return 0;
    }
    const char32_t held = decoder->held;
    char_decoder_start(decoder, decoder->utf8);
    decoder->held = held;
    out[0] = char_invalid;
    return 1;
}

namespace {

// The letters of Latin-1 and Latin Extended-A that a letter and one combining accent make, by
// accent: the n-th letter of bases with the accent is the n-th of composed.
struct AccentedLetters {
    char32_t accent;
    const char* bases;
    const char32_t* composed;
};

const AccentedLetters accented_letters[] = {
    {0x0300, "AEIOUaeiou", U"ÀÈÌÒÙàèìòù"},                             // grave
    {0x0301, "AEIOUYaeiouyCcLlNnRrSsZz", U"ÁÉÍÓÚÝáéíóúýĆćĹĺŃńŔŕŚśŹź"}, // acute
    {0x0302, "AEIOUaeiouCcGgHhJjSsWwYy", U"ÂÊÎÔÛâêîôûĈĉĜĝĤĥĴĵŜŝŴŵŶŷ"}, // circumflex
    {0x0303, "ANOanoIiUu", U"ÃÑÕãñõĨĩŨũ"},                             // tilde
    {0x0304, "AaEeIiOoUu", U"ĀāĒēĪīŌōŪū"},                             // macron
    {0x0306, "AaEeGgIiOoUu", U"ĂăĔĕĞğĬĭŎŏŬŭ"},                         // breve
    {0x0307, "CcEeGgIZz", U"ĊċĖėĠġİŻż"},                               // dot above
    {0x0308, "AEIOUaeiouyY", U"ÄËÏÖÜäëïöüÿŸ"},                         // diaeresis
    {0x030A, "AaUu", U"ÅåŮů"},                                         // ring above
    {0x030B, "OoUu", U"ŐőŰű"},                                         // double acute
    {0x030C, "CcDdEeLlNnRrSsTtZz", U"ČčĎďĚěĽľŇňŘřŠšŤťŽž"},             // caron
    {0x0327, "CcGgKkLlNnRrSsTt", U"ÇçĢģĶķĻļŅņŖŗŞşŢţ"},                 // cedilla
    {0x0328, "AaEeIiUu", U"ĄąĘęĮįŲų"},                                 // ogonek
};

bool takes_accent(char32_t code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

} // namespace

char32_t composed_letter(char32_t letter, char32_t accent) {
    if (!takes_accent(letter)) {
        return 0;
    }
    for (const AccentedLetters& row : accented_letters) {
        if (row.accent != accent) {
            continue;
        }
        for (int i = 0; row.bases[i] != 0; ++i) {
            if (static_cast<char32_t>(row.bases[i]) == letter) {
                return row.composed[i];
            }
        }
    }
    return 0;
}

int decode_key(const KeyTable* table, int status, unsigned value, unsigned char out[2]) {
    if (status == KEY_CODE_YES) {
        if (value == static_cast<unsigned>(KEY_RESIZE) ||
            value == static_cast<unsigned>(KEY_MOUSE)) {
            return decoded_nothing;
        }
        const int key = key_table_find(table, static_cast<int>(value));
        return put_key(key >= 0 ? key : extended_key(scan_rejected), out);
    }
    switch (value) {
    case 0:
        return put_key(extended_key(scan_ctrl_at), out);
    case 3:
        return decoded_break;
    case 8:
    case 127:
        return put_key(8, out);
    case 10:
    case 13:
        return put_key(13, out);
    default:
        break;
    }
    if (value < 0x80) {
        return put_key(static_cast<int>(value), out);
    }
    if (value == char_invalid) {
        return put_key(extended_key(scan_rejected), out);
    }
    const int byte = cp437_from_unicode(static_cast<char32_t>(value));
    return put_key(byte >= 0x80 ? byte : extended_key(scan_rejected), out);
}

namespace {

// One decoded character or key code as a DOS key, or 0 for none.
int key_of(const KeyTable* table, int status, unsigned value, bool* none) {
    unsigned char bytes[2] = {0, 0}; // nothing written for what is not a key
    const int count = decode_key(table, status, value, bytes);
    *none = count == decoded_nothing;
    if (count == decoded_break) {
        return key_break;
    }
    return count == 2 ? extended_key(bytes[1]) : bytes[0];
}

} // namespace

namespace {

// The letter held back, if any, as its key.
void release_held(const KeyTable* table, CharDecoder* chars, int keys[3], int* count) {
    if (chars->held != 0) {
        bool none = false;
        keys[(*count)++] = key_of(table, OK, chars->held, &none);
        chars->held = 0;
    }
}

// One whole character: composed with the letter held back, held back itself (a letter), or
// its key.
void take_character(const KeyTable* table, CharDecoder* chars, char32_t code, int keys[3],
                    int* count) {
    bool none = false;
    const char32_t composed = chars->held != 0 ? composed_letter(chars->held, code) : 0;
    if (composed != 0) {
        chars->held = 0;
        keys[(*count)++] = key_of(table, OK, composed, &none);
        return;
    }
    release_held(table, chars, keys, count);
    if (takes_accent(code)) {
        chars->held = code;
        return;
    }
    keys[(*count)++] = key_of(table, OK, code, &none);
}

} // namespace

static_assert(reader_none == ERR, "the key reader's pause is curses' ERR");

int decode_input(const KeyTable* table, CharDecoder* chars, int value, int keys[3]) {
    int count = 0;
    bool none = false;
    char32_t decoded[2];
    if (value == ERR || value >= KEY_MIN) {
        // A key code, or a pause, ends what was being typed: the letter held back, then an
        // unfinished character.
        release_held(table, chars, keys, &count);
        if (char_decoder_end(chars, decoded) == 1) {
            keys[count++] = key_of(table, OK, decoded[0], &none);
        }
        if (value != ERR) {
            const int key = key_of(table, KEY_CODE_YES, static_cast<unsigned>(value), &none);
            if (!none) {
                keys[count++] = key;
            }
        }
        return count;
    }
    const int found = char_decoder_take(chars, static_cast<unsigned char>(value & 0xFF), decoded);
    for (int i = 0; i < found; ++i) {
        take_character(table, chars, decoded[i], keys, &count);
    }
    return count;
}
