// The terminal session: taking the screen over, copying our cells into ncurses, the resize
// notice and giving the terminal back exactly as it was.
#include "platform/terminal/colour_map.h"
#include "platform/terminal/glyph_map.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

bool screen_taken = false;
bool screen_given_back = false;
unsigned char screen_cells[screen_bytes];
int screen_cursor_row = 0;
int screen_cursor_column = 0;
int screen_cursor_shape = cursor_hidden;
KeyTable screen_keys;
WINDOW* key_window = nullptr;
int pointer_x10_code = 0;
int pointer_sgr_code = 0;

namespace {

SCREEN* session = nullptr;
termios user_modes;
bool user_modes_saved = false;

// What ncurses was last given, so that only changed cells are copied.
unsigned char shown_cells[screen_bytes];
bool shown_valid = false;
bool dirty = false;
long long last_flush_us = 0;
// Until the program first waits, a look at the keyboard sends nothing: the cleared screen is
// not sent only to be painted over at once.
bool first_update_waits = false;

ColourDepth depth = depth_mono;
bool blink_available = false;
bool utf8 = true;

// Where our 80x25 screen sits in the terminal; fits is false while the terminal is too small.
bool fits = true;
int origin_row = 0;
int origin_column = 0;

// The cursor shape the terminal shows, and whether the program ever changed the user's.
int applied_shape = -1;
bool shape_changed = false;
bool linux_console = false;

// Colour pairs are made when a cell first needs one: a screen uses a few of the 128, and
// making all of them at take-over was a twentieth of the work done before the first screen.
bool pair_ready[max_colour_pairs + 1];

int ready_pair(int attribute) {
    const int pair = colour_pair(attribute, depth);
    if (pair > 0 && !pair_ready[pair]) {
        int foreground = 0;
        int background = 0;
        colour_pair_colours(pair, depth, &foreground, &background);
        init_extended_pair(pair, colour_number(foreground, depth),
                           colour_number(background, depth));
        pair_ready[pair] = true;
    }
    return pair;
}

void make_glyph(int cell, cchar_t* glyph) {
    const unsigned char byte = screen_cells[cell * 2];
    const int attribute = screen_cells[cell * 2 + 1];
    wchar_t text[2] = {screen_glyph(byte, utf8), 0};
    const unsigned style = colour_style(attribute, depth, blink_available);
    attr_t attrs = A_NORMAL;
    if (style & style_bold) {
        attrs |= A_BOLD;
    }
    if (style & style_reverse) {
        attrs |= A_REVERSE;
    }
    if (style & style_blink) {
        attrs |= A_BLINK;
    }
    setcchar(glyph, text, attrs, static_cast<short>(ready_pair(attribute)), nullptr);
}

bool cell_changed(int cell) {
    return !shown_valid || shown_cells[cell * 2] != screen_cells[cell * 2] ||
           shown_cells[cell * 2 + 1] != screen_cells[cell * 2 + 1];
}

// Copies each row's changed stretch into ncurses in one call: cell by cell, ncurses' handling
// of every character added a third to the work of an update.
void draw_changed_cells() {
    cchar_t glyphs[screen_columns];
    for (int row = 0; row < screen_rows; ++row) {
        const int first_cell = row * screen_columns;
        if (shown_valid && std::memcmp(shown_cells + first_cell * 2, screen_cells + first_cell * 2,
                                       screen_columns * 2) == 0) {
            continue;
        }
        int first = 0;
        while (first < screen_columns && !cell_changed(first_cell + first)) {
            ++first;
        }
        if (first == screen_columns) {
            continue;
        }
        int end = screen_columns;
        while (!cell_changed(first_cell + end - 1)) {
            --end;
        }
        for (int column = first; column < end; ++column) {
            make_glyph(first_cell + column, &glyphs[column - first]);
        }
        mvwadd_wchnstr(stdscr, origin_row + row, origin_column + first, glyphs, end - first);
    }
}

const char* capability(const char* name) {
    char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) {
        return nullptr;
    }
    return text;
}

bool palette_changed = false;
bool pointer_on = false;

// Sends a terminal sequence now: putp's output would wait in a buffer until the next update
// or even the exit.
void send_now(const char* sequence) {
    if (sequence != nullptr) {
        tputs(sequence, 1, putchar);
        std::fflush(stdout);
    }
}

// Mouse reports: presses and releases (1000), in the SGR encoding where the terminal has it
// (1006; others keep X10). Read by us, not by ncurses, so that each press acts at once.
constexpr char pointer_reports_on[] = "\033[?1000h\033[?1006h";
constexpr char pointer_reports_off[] = "\033[?1006l\033[?1000l";

// Clicks and the wheel, where the terminal reports them (terminfo kmous).
void set_up_pointer() {
    pointer_on = false;
    pointer_x10_code = 0;
    pointer_sgr_code = 0;
    if (capability("kmous") == nullptr) {
        return;
    }
    key_table_add_pointer_reports(&pointer_x10_code, &pointer_sgr_code);
    if (pointer_x10_code > 0 && pointer_sgr_code > 0) {
        send_now(pointer_reports_on);
        pointer_on = true;
    }
}

void set_up_colours() {
    depth = depth_mono;
    if (has_colors() && start_color() == OK) {
        const bool direct = tigetflag("RGB") > 0;
        const bool can_redefine = can_change_color() && capability("oc") != nullptr;
        depth = colour_depth_for(true, COLORS, COLOR_PAIRS, direct, can_redefine);
        // With sixteen colours or more no cell is drawn with pair 0, which can then be the
        // terminal's own colours: a terminal without background colour erase is cleared with
        // one command, not by writing blanks in grey on black over every cell first. (With
        // eight, pair 0 is the cells' grey on black.)
        if (depth >= depth_16) {
            use_default_colors();
        }
    }
    if (depth == depth_palette) {
        for (int colour = 0; colour < 16; ++colour) {
            const int rgb = vga_rgb[colour];
            init_extended_color(
                palette_first_entry + colour, colour_component_1000((rgb >> 16) & 0xFF),
                colour_component_1000((rgb >> 8) & 0xFF), colour_component_1000(rgb & 0xFF));
        }
        palette_changed = true;
    }
    std::memset(pair_ready, 0, sizeof pair_ready);
    blink_available = (termattrs() & A_BLINK) != 0;
}

// Shown where the terminal is smaller than the screen, as many words as fit on each line.
const char* const too_small_lines[] = {
    "Fenêtre trop petite.",
    "KORVANE a besoin d'au moins",
    "80 colonnes et 25 lignes.",
    "Agrandissez la fenêtre.",
};

void draw_too_small_notice() {
    werase(stdscr);
    const int count = static_cast<int>(sizeof too_small_lines / sizeof too_small_lines[0]);
    const int top = LINES > count ? (LINES - count) / 2 : 0;
    for (int i = 0; i < count && top + i < LINES; ++i) {
        unsigned char bytes[64];
        const int length = utf8_to_cp437(too_small_lines[i], bytes, 63);
        wchar_t line[64];
        for (int k = 0; k < length; ++k) {
            line[k] = screen_glyph(bytes[k], utf8);
        }
        line[length] = 0;
        const int column = COLS > length ? (COLS - length) / 2 : 0;
        mvwaddnwstr(stdscr, top + i, column, line, COLS - column);
    }
}

void lay_out() {
    fits = LINES >= screen_rows && COLS >= screen_columns;
    origin_row = fits ? (LINES - screen_rows) / 2 : 0;
    origin_column = fits ? (COLS - screen_columns) / 2 : 0;
    werase(stdscr);
    shown_valid = false;
    applied_shape = -1;
    if (!fits) {
        draw_too_small_notice();
    }
}

// Terminals that understand DECSCUSR although their terminfo entry lacks Ss.
const char* const decscusr_terminals[] = {"rxvt-unicode", "xterm-kitty", "kitty", "foot",
                                          "st-",          "alacritty",   "tmux"};

// How cursor shapes are set here: DECSCUSR (terminfo's Ss; or ours for the terminals known to
// understand it, and inside tmux, which does whatever TERM says), the Linux console's own
// sequence, or nothing (the cursor is only shown and hidden).
enum ShapeKind { shape_none, shape_decscusr, shape_linux };
ShapeKind shape_kind = shape_none;
const char* decscusr_format = nullptr;
constexpr char standard_decscusr[] = "\033[%p1%d q";

void arm_fatal_restore();

ShapeKind find_shape_kind(const char* name) {
    decscusr_format = capability("Ss");
    if (decscusr_format != nullptr) {
        return shape_decscusr;
    }
    if (linux_console) {
        return shape_linux;
    }
    decscusr_format = standard_decscusr;
    for (const char* known : decscusr_terminals) {
        if (std::strncmp(name, known, std::strlen(known)) == 0) {
            return shape_decscusr;
        }
    }
    const char* tmux = std::getenv("TMUX");
    if (tmux != nullptr && tmux[0] != 0) {
        return shape_decscusr;
    }
    decscusr_format = nullptr;
    return shape_none;
}

void apply_cursor_shape(int shape) {
    if (shape == cursor_hidden) {
        curs_set(0);
        return;
    }
    curs_set(1);
    if (shape_kind == shape_none) {
        return;
    }
    if (shape_kind == shape_decscusr) {
        send_now(tiparm(decscusr_format, shape == cursor_block ? 2 : 4));
    } else {
        send_now(shape == cursor_block ? "\033[?6c" : "\033[?2c");
    }
    if (!shape_changed) {
        shape_changed = true;
        if (user_modes_saved) {
            arm_fatal_restore(); // a fatal signal gives the user's shape back too
        }
    }
}

// The user's own shape back, only where the program changed it: DECSCUSR 0 (Se would be a
// steady block in xterm's entry), the Linux console's default.
const char* user_shape_sequence() {
    if (!shape_changed) {
        return nullptr;
    }
    return shape_kind == shape_decscusr ? "\033[0 q"
           : shape_kind == shape_linux  ? "\033[?0c"
                                        : nullptr;
}

void give_back_cursor_shape() {
    send_now(user_shape_sequence());
}

// The fixed bytes a fatal signal writes: attributes off, cursor shown, keypad off, the user's
// palette back if it was changed, the alternate screen left.
void arm_fatal_restore() {
    char bytes[512];
    int count = 0;
    const char* shape = user_shape_sequence();
    if (shape != nullptr) {
        const int length = static_cast<int>(std::strlen(shape));
        std::memcpy(bytes + count, shape, static_cast<size_t>(length));
        count += length;
    }
    const char* names[] = {"sgr0", "cnorm", "rmkx", "oc", "rmcup"};
    for (const char* name : names) {
        const char* text = capability(name);
        if (std::strcmp(name, "oc") == 0 && !palette_changed) {
            continue;
        }
        if (std::strcmp(name, "rmkx") == 0 && pointer_on) {
            // Mouse reports off as well, or clicks would type escape sequences into the shell.
            const char* off = pointer_reports_off;
            const int off_length = static_cast<int>(std::strlen(off));
            if (count + off_length < static_cast<int>(sizeof bytes)) {
                std::memcpy(bytes + count, off, static_cast<size_t>(off_length));
                count += off_length;
            }
        }
        if (text == nullptr) {
            continue;
        }
        const int length = static_cast<int>(std::strlen(text));
        if (count + length < static_cast<int>(sizeof bytes)) {
            std::memcpy(bytes + count, text, static_cast<size_t>(length));
            count += length;
        }
    }
    signals_arm_restore(&user_modes, bytes, count);
}

const char* term_name() {
    const char* name = std::getenv("TERM");
    return name != nullptr ? name : "";
}

} // namespace

bool screen_take_over() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        console_write_utf8("KORVANE a besoin d'un terminal : lancez-le sans rediriger son "
                           "entrée ni sa sortie.\n");
        return false;
    }
    const char* name = term_name();
    int error = 0;
    if (name[0] == 0 || setupterm(name, STDOUT_FILENO, &error) != OK) {
        console_write_utf8("Terminal inconnu (TERM=");
        console_write_utf8(name);
        console_write_utf8(") : donnez à TERM le nom d'un terminal connu, par exemple "
                           "TERM=xterm-256color.\n");
        return false;
    }
    const bool addressable = capability("cup") != nullptr;
    del_curterm(cur_term);
    if (!addressable) {
        console_write_utf8("Le terminal (TERM=");
        console_write_utf8(name);
        console_write_utf8(") ne sait pas placer le curseur : lancez KORVANE dans un terminal "
                           "plein écran, par exemple TERM=xterm-256color.\n");
        return false;
    }
    user_modes_saved = tcgetattr(STDIN_FILENO, &user_modes) == 0;
    signals_take_interrupt();
    session = newterm(name, stdout, stdin);
    if (session == nullptr) {
        signals_release_interrupt();
        console_write_utf8("Terminal inconnu (TERM=");
        console_write_utf8(name);
        console_write_utf8(").\n");
        return false;
    }
    screen_taken = true;
    if (user_modes_saved) {
        arm_fatal_restore();
    }
    // Until it has once come back from a suspension, ncurses sends what it holds after every
    // cursor movement: an update would reach the terminal in a write per row (25 for the first
    // screen), each waking the terminal. Leaving and coming back at once, before anything is
    // set up or drawn, lets every update go out in as few writes as its buffer allows.
    endwin();
    wrefresh(stdscr);
    linux_console = std::strncmp(name, "linux", 5) == 0;
    shape_changed = false;
    shape_kind = find_shape_kind(name);
    utf8 = locale_is_utf8();
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Keys are read through a pad: reading through a window would refresh it first and send
    // changes outside the update rule.
    key_window = newpad(1, 1);
    keypad(key_window, TRUE);
    nodelay(key_window, TRUE);
    // An update is sent whole: no look for typed keys, and no write, after every line.
    typeahead(-1);
    leaveok(stdscr, TRUE);
    set_escdelay(escape_delay_ms(std::getenv("ESCDELAY")));
    curs_set(0);
    applied_shape = cursor_hidden;
    set_up_colours();
    set_up_pointer();
    if (user_modes_saved && (palette_changed || pointer_on)) {
        arm_fatal_restore();
    }
    key_table_clear(&screen_keys);
    key_table_add_standard(&screen_keys);
    key_table_add_terminal_keys(&screen_keys);
    lay_out();
    dirty = true;
    // The first update goes out at the program's first pause, with no interval to wait, so
    // that the first screen is not held back.
    first_update_waits = true;
    last_flush_us = monotonic_us() - flush_interval_us;
    return true;
}

bool screen_pointer_cell(int terminal_row, int terminal_column, int* row, int* column) {
    if (!screen_taken || !fits) {
        return false;
    }
    *row = terminal_row - origin_row;
    *column = terminal_column - origin_column;
    return *row >= 0 && *row < screen_rows && *column >= 0 && *column < screen_columns;
}

void screen_flush() {
    if (!screen_taken) {
        return;
    }
    if (fits) {
        draw_changed_cells();
        std::memcpy(shown_cells, screen_cells, sizeof shown_cells);
        shown_valid = true;
        const int shape = screen_cursor_shape;
        if (shape != applied_shape) {
            apply_cursor_shape(shape);
            applied_shape = shape;
        }
        if (shape != cursor_hidden) {
            leaveok(stdscr, FALSE);
            wmove(stdscr, origin_row + screen_cursor_row, origin_column + screen_cursor_column);
        } else {
            leaveok(stdscr, TRUE);
        }
    } else if (applied_shape != cursor_hidden) {
        curs_set(0);
        applied_shape = cursor_hidden;
    }
    wrefresh(stdscr);
    dirty = false;
    first_update_waits = false;
    last_flush_us = monotonic_us();
}

void screen_flush_if_due() {
    const long long due = screen_flush_due_us();
    if (due >= 0 && !first_update_waits && monotonic_us() >= due) {
        screen_flush();
    }
}

long long screen_flush_due_us() {
    if (!screen_taken || !dirty) {
        return -1;
    }
    return last_flush_us + flush_interval_us;
}

void screen_mark_dirty() {
    dirty = true;
}

void screen_handle_resize() {
    if (!screen_taken) {
        return;
    }
    lay_out();
    screen_flush();
}

bool screen_utf8() {
    return utf8;
}

bool screen_fits() {
    return fits;
}

void screen_give_back() {
    if (!screen_taken) {
        return;
    }
    give_back_cursor_shape();
    if (palette_changed) {
        putp(capability("oc")); // the user's palette entries back
    }
    if (pointer_on) {
        send_now(pointer_reports_off);
        pointer_on = false;
    }
    keypad(key_window, FALSE);
    curs_set(1);
    endwin();
    if (user_modes_saved) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &user_modes);
    }
    signals_disarm_restore();
    signals_release_interrupt();
    signals_put_back();
    delwin(key_window);
    key_window = nullptr;
    delscreen(session);
    session = nullptr;
    screen_taken = false;
    screen_given_back = true;
}

void screen_suspend() {
    if (screen_taken) {
        if (pointer_on) {
            send_now(pointer_reports_off);
        }
        def_prog_mode();
        endwin();
        if (user_modes_saved) {
            tcsetattr(STDIN_FILENO, TCSADRAIN, &user_modes);
        }
    }
}

void screen_resume() {
    if (screen_taken) {
        reset_prog_mode();
        if (pointer_on) {
            send_now(pointer_reports_on);
        }
        shown_valid = false;
        applied_shape = -1;
        screen_flush();
    }
}
