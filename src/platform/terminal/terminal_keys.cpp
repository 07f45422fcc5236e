// The terminal's keys, bound in the key reader: its description's strings (a terminfo entry, which
// needs only libtinfo's term.h), the sequences that known terminals send, the mouse reports.
#include "platform/terminal/terminal_keys.h"

#include "platform/terminal/key_reader.h"
#include "platform/terminal/key_table.h"

#include <cstdio>
#include <term.h>

namespace {

// Sequences that the common terminals (xterm, VTE, kitty, foot, st, urxvt, tmux, screen, the
// Linux console) send for the program's keys, in every mode they send them in. They fill what
// the terminal's entry leaves out: tmux and screen pass on the outer terminal's keys whatever
// TERM says inside them, and some entries give the bytes of Ctrl+End to a key the program has
// no use for (st's ked, urxvt's kel). Where the entry binds a string to one of the program's
// keys, the entry is right. Shifted keys act as the plain ones.
struct KnownSequence {
    const char* sequence;
    int code;
};

const KnownSequence known_sequences[] = {
    // Ctrl+End (and Ctrl+Shift+End): xterm, VTE, kitty, foot, st; st without keypad mode;
    // urxvt; some vt220 emulations.
    {"\033[1;5F", key_code_ctrl_end},
    {"\033[1;6F", key_code_ctrl_end},
    {"\033[J", key_code_ctrl_end},
    {"\033[8^", key_code_ctrl_end},
    {"\033[8@", key_code_ctrl_end},
    {"\033[4;5~", key_code_ctrl_end},
    // Home and End.
    {"\033[1~", key_code_home},
    {"\033[H", key_code_home},
    {"\033OH", key_code_home},
    {"\033[7~", key_code_home},
    {"\033[1;2H", key_code_home},
    {"\033[7$", key_code_home},
    {"\033[4~", key_code_end},
    {"\033[F", key_code_end},
    {"\033OF", key_code_end},
    {"\033[8~", key_code_end},
    {"\033[1;2F", key_code_end},
    {"\033[8$", key_code_end},
    // Function keys: xterm, urxvt, the Linux console.
    {"\033OP", key_code_f(1)},
    {"\033OQ", key_code_f(2)},
    {"\033OR", key_code_f(3)},
    {"\033OS", key_code_f(4)},
    {"\033[11~", key_code_f(1)},
    {"\033[12~", key_code_f(2)},
    {"\033[13~", key_code_f(3)},
    {"\033[14~", key_code_f(4)},
    {"\033[15~", key_code_f(5)},
    {"\033[[A", key_code_f(1)},
    {"\033[[B", key_code_f(2)},
    {"\033[[C", key_code_f(3)},
    {"\033[[D", key_code_f(4)},
    {"\033[[E", key_code_f(5)},
    {"\033[17~", key_code_f(6)},
    {"\033[18~", key_code_f(7)},
    {"\033[19~", key_code_f(8)},
    {"\033[20~", key_code_f(9)},
    {"\033[21~", key_code_f(10)},
    // Ins, Del, PgUp, PgDn; st sends ESC [ 4 h and ESC [ P for Ins and Del out of keypad mode.
    {"\033[2~", key_code_insert},
    {"\033[4h", key_code_insert},
    {"\033[2;2~", key_code_insert},
    {"\033[3~", key_code_delete},
    {"\033[P", key_code_delete},
    {"\033[3;2~", key_code_delete},
    {"\033[3$", key_code_delete},
    {"\033[5~", key_code_page_up},
    {"\033[5;2~", key_code_page_up},
    {"\033[5$", key_code_page_up},
    {"\033[6~", key_code_page_down},
    {"\033[6;2~", key_code_page_down},
    {"\033[6$", key_code_page_down},
    // Cursor keys, normal and application mode, and shifted (xterm, urxvt).
    {"\033[A", key_code_up},
    {"\033[B", key_code_down},
    {"\033[C", key_code_right},
    {"\033[D", key_code_left},
    {"\033OA", key_code_up},
    {"\033OB", key_code_down},
    {"\033OC", key_code_right},
    {"\033OD", key_code_left},
    {"\033[1;2A", key_code_up},
    {"\033[1;2B", key_code_down},
    {"\033[1;2C", key_code_right},
    {"\033[1;2D", key_code_left},
    {"\033[a", key_code_up},
    {"\033[b", key_code_down},
    {"\033[c", key_code_right},
    {"\033[d", key_code_left},
    // The keypad's Enter in application mode.
    {"\033OM", key_code_enter},
};

// Extended terminfo names of Ctrl+End (with Shift too).
const char* const ctrl_end_names[] = {"kEND5", "kEND6"};

bool usable(const char* text) {
    return text != nullptr && text != reinterpret_cast<char*>(-1) && text[0] != 0;
}

// Where two keys share a string, the first keeps it.
void bind_if_free(const char* text, int code) {
    if (usable(text) && key_reader_code(text) == 0) {
        key_reader_bind(text, code);
    }
}

// The terminal's own strings for the program's keys, the function keys first (kf1 to kf12).
void bind_described_keys() {
    for (int n = 1; n <= 12; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "kf%d", n);
        bind_if_free(tigetstr(name), key_code_f(n));
    }
    const struct {
        const char* text;
        int code;
    } described[] = {
        {key_home, key_code_home},
        {key_up, key_code_up},
        {key_ppage, key_code_page_up},
        {key_left, key_code_left},
        {key_right, key_code_right},
        {key_end, key_code_end},
        {key_down, key_code_down},
        {key_npage, key_code_page_down},
        {key_ic, key_code_insert},
        {key_dc, key_code_delete},
        {key_find, key_code_find},
        {key_select, key_code_select},
        {key_a1, key_code_keypad_top_left},
        {key_c1, key_code_keypad_bottom_left},
        {key_a3, key_code_keypad_top_right},
        {key_c3, key_code_keypad_bottom_right},
        {key_shome, key_code_shift_home},
        {key_send, key_code_shift_end},
        {key_sleft, key_code_shift_left},
        {key_sright, key_code_shift_right},
        {key_sr, key_code_shift_up},
        {key_sf, key_code_shift_down},
        {key_sprevious, key_code_shift_page_up},
        {key_snext, key_code_shift_page_down},
        {key_sic, key_code_shift_insert},
        {key_sdc, key_code_shift_delete},
        {key_backspace, key_code_backspace},
        {key_enter, key_code_enter},
    };
    for (const auto& key : described) {
        bind_if_free(key.text, key.code);
    }
    for (const char* name : ctrl_end_names) {
        bind_if_free(tigetstr(name), key_code_ctrl_end);
    }
}

} // namespace

void terminal_keys_bind() {
    bind_described_keys();
    for (const KnownSequence& known : known_sequences) {
        // What the entry binds, or what begins or continues one of its strings, stays the
        // entry's: it knows its terminal's keys better than a list of other terminals' does.
        if (key_reader_code(known.sequence) == 0) {
            key_reader_bind(known.sequence, known.code);
        }
    }
    // Other keys of the terminal (Alt+Up, Shift+F1...) are one key that no screen accepts,
    // not an Escape followed by the rest typed.
    key_reader_set_unknown_code(key_code_unknown);
}

namespace {

// An entry that gives a report's introducer to one of its keys (xterm-sco's F1 is ESC [ M)
// keeps its key: 0, and the mouse is not asked for.
int bind_report_start(const char* introducer, int code) {
    return key_reader_code(introducer) == 0 && key_reader_bind(introducer, code) ? code : 0;
}

} // namespace

void terminal_keys_bind_pointer_reports(int* x10_code, int* sgr_code) {
    const char* kmous = tigetstr("kmous");
    if (usable(kmous)) {
        key_reader_unbind(kmous);
    }
    *x10_code = bind_report_start("\033[M", key_code_pointer_x10);
    *sgr_code = bind_report_start("\033[<", key_code_pointer_sgr);
}
