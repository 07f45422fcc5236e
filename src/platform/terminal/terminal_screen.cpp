// The terminal session: taking the screen over (the terminal's description, its modes, its
// keys), sending what changed in our cells, the resize notice and giving the terminal back
// exactly as it was.
#include "platform/attention.h"
#include "platform/terminal/cell_writer.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/glyph_map.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/reader_cursor.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_state.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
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
int pointer_x10_code = 0;
int pointer_sgr_code = 0;

namespace {

termios user_modes;
bool user_modes_saved = false;
// The terminal's size, as it last told it.
int terminal_rows = 24;
int terminal_columns = 80;

// What the terminal was last sent, so that only changed cells are sent.
unsigned char shown_cells[screen_bytes];
bool shown_valid = false;
// The whole terminal is cleared before the next cells (take-over, resize, resume).
bool clear_due = false;
bool dirty = false;
long long last_flush_us = 0;
// Until the program first waits, a look at the keyboard sends nothing: the cleared screen is
// not sent only to be painted over at once.
bool first_update_waits = false;

ColourDepth depth = depth_mono;
bool blink_available = false;
// Held still, the screen shows blinking attributes steady.
bool held_still = false;
// The attention as the last update left the cursor on it, and where it left the cursor.
unsigned attention_shown = 0;
CursorPlace cursor_last_place = {-1, 0, false};
// When the cursor, on its way (reader_cursor.h), takes its next step (-1: none due): far
// enough apart for a reader still busy with the first update to see two, soon enough for the
// pupil to see the highlight follow the key at once.
long long cursor_step_due_us = -1;
constexpr long long cursor_step_us = 50000;
bool utf8 = true;

// Where our 80x25 screen sits in the terminal; fits is false while the terminal is too small.
bool fits = true;
int origin_row = 0;
int origin_column = 0;

// The cursor shape the terminal shows, and whether the program ever changed the user's.
int applied_shape = -1;
bool shape_changed = false;
bool linux_console = false;

const char* capability(const char* name) {
    char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) {
        return nullptr;
    }
    return text;
}

bool palette_changed = false;
bool pointer_on = false;

// Everything we send goes out through one buffer, in order, and in as few writes as it can.
void write_to_terminal(const char* bytes, int count) {
    while (count > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, static_cast<size_t>(count));
        if (written > 0) {
            bytes += written;
            count -= static_cast<int>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd output = {STDOUT_FILENO, POLLOUT, 0};
            if (poll(&output, 1, 1000) <= 0) {
                return; // a terminal that takes nothing for a second is not waited for
            }
        } else {
            return; // the terminal has gone: the keyboard service learns of it
        }
    }
}

// Mouse reports: presses and releases (1000), in the SGR encoding where the terminal has it
// (1006; others keep X10), read by the keyboard service so that each press acts at once.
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
        cell_writer_send(pointer_reports_on);
        pointer_on = true;
    }
}

int number_capability(const char* name) {
    const int value = tigetnum(name);
    return value > 0 ? value : 0;
}

// From the terminal's description alone.
void set_up_colours() {
    const bool coloured = capability("setaf") != nullptr && capability("setab") != nullptr;
    const bool direct = tigetflag("RGB") > 0;
    const bool can_redefine = tigetflag("ccc") > 0 && tigetflag("hls") <= 0 &&
                              capability("initc") != nullptr && capability("oc") != nullptr;
    depth = colour_depth_for(coloured, number_capability("colors"), number_capability("pairs"),
                             direct, can_redefine);
    blink_available = !held_still && capability("blink") != nullptr;
}

// Palette entries 16-31 get the VGA colours exactly, for as long as the program runs (sent with
// the first update, before its cells).
void set_palette() {
    if (depth != depth_palette) {
        return;
    }
    const char* initc = capability("initc");
    for (int colour = 0; colour < 16; ++colour) {
        const int rgb = vga_rgb[colour];
        cell_writer_send(
            tiparm(initc, palette_first_entry + colour, colour_component_1000((rgb >> 16) & 0xFF),
                   colour_component_1000((rgb >> 8) & 0xFF), colour_component_1000(rgb & 0xFF)));
    }
    palette_changed = true;
}

// Shown where the terminal is smaller than the screen, as many words as fit on each line.
const char* const too_small_lines[] = {
    "Fenêtre trop petite.",
    "KORVANE a besoin d'au moins",
    "80 colonnes et 25 lignes.",
    "Agrandissez la fenêtre.",
};

void draw_too_small_notice() {
    const int count = static_cast<int>(sizeof too_small_lines / sizeof too_small_lines[0]);
    const int top = terminal_rows > count ? (terminal_rows - count) / 2 : 0;
    for (int i = 0; i < count && top + i < terminal_rows; ++i) {
        unsigned char bytes[64];
        const int length = utf8_to_cp437(too_small_lines[i], bytes, 63);
        const int column = terminal_columns > length ? (terminal_columns - length) / 2 : 0;
        const int shown = length < terminal_columns - column ? length : terminal_columns - column;
        cell_writer_text(top + i, column, bytes, shown);
    }
}

void read_terminal_size() {
    winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        terminal_rows = size.ws_row;
        terminal_columns = size.ws_col;
        return;
    }
    // No size from the terminal (a serial line): what its description says.
    terminal_rows = number_capability("lines") > 0 ? number_capability("lines") : 24;
    terminal_columns = number_capability("cols") > 0 ? number_capability("cols") : 80;
}

void lay_out() {
    read_terminal_size();
    fits = terminal_rows >= screen_rows && terminal_columns >= screen_columns;
    origin_row = fits ? (terminal_rows - screen_rows) / 2 : 0;
    origin_column = fits ? (terminal_columns - screen_columns) / 2 : 0;
    shown_valid = false;
    clear_due = true;
    applied_shape = -1;
    cursor_last_place = {-1, 0, false};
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

// Into the update's bytes, in their place: shown (cnorm first, which on the Linux console also
// resets the shape) or hidden.
void apply_cursor_shape(int shape) {
    applied_shape = shape;
    if (shape == cursor_hidden) {
        cell_writer_send(capability("civis"));
        return;
    }
    cell_writer_send(capability("cnorm"));
    if (shape_kind == shape_none) {
        return;
    }
    if (shape_kind == shape_decscusr) {
        cell_writer_send(tiparm(decscusr_format, shape == cursor_block ? 2 : 4));
    } else {
        cell_writer_send(shape == cursor_block ? "\033[?6c" : "\033[?2c");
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
    cell_writer_send(user_shape_sequence());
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

void start_cell_writer() {
    CellTerminal terminal;
    terminal.depth = depth;
    terminal.blink_available = blink_available;
    terminal.utf8 = utf8;
    terminal.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    terminal.move_to = capability("cup");
    terminal.attributes_off = capability("sgr0");
    terminal.bold = capability("bold");
    terminal.reverse = capability("rev");
    terminal.blink = capability("blink");
    terminal.foreground = capability("setaf");
    terminal.background = capability("setab");
    terminal.default_colours = capability("op");
    terminal.clear = capability("clear");
    terminal.clear_to_end = capability("ed");
    cell_writer_start(terminal, write_to_terminal);
}

// Every key as it is typed: no line editing, no echo, no signal from Ctrl-C, no flow control,
// CR as CR; output as the terminal takes it, without LF made into CR LF.
void set_program_modes() {
    if (!user_modes_saved) {
        return;
    }
    termios modes = user_modes;
    modes.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    modes.c_iflag &= ~(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
    modes.c_oflag &= ~ONLCR;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
}

// The full-screen state, sent with the first update: the alternate screen, no insert mode (a
// cell written replaces the one there), the keys sending what the description says. The cursor
// is hidden or shown by that update (lay_out leaves its shape unknown).
void enter_screen() {
    cell_writer_send(capability("smcup"));
    cell_writer_send(capability("rmir"));
    cell_writer_send(capability("smkx"));
}

// The terminal's own colours, the cursor shown at the bottom left on a cleared line (where the
// terminal has no alternate screen, the program's screen stays above the shell's next lines),
// the keys and the screen as the user had them.
void leave_screen() {
    cell_writer_plain();
    cell_writer_move(terminal_rows - 1, 0);
    cell_writer_send(capability("el"));
    cell_writer_send(capability("rmkx"));
    cell_writer_send(capability("cnorm"));
    cell_writer_send(capability("rmcup"));
    cell_writer_flush();
    if (user_modes_saved) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &user_modes);
    }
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
    if (capability("cup") == nullptr) {
        del_curterm(cur_term);
        console_write_utf8("Le terminal (TERM=");
        console_write_utf8(name);
        console_write_utf8(") ne sait pas placer le curseur : lancez KORVANE dans un terminal "
                           "plein écran, par exemple TERM=xterm-256color.\n");
        return false;
    }
    user_modes_saved = tcgetattr(STDIN_FILENO, &user_modes) == 0;
    signals_take_interrupt();
    screen_taken = true;
    set_program_modes();
    if (user_modes_saved) {
        arm_fatal_restore();
    }
    linux_console = std::strncmp(name, "linux", 5) == 0;
    shape_changed = false;
    shape_kind = find_shape_kind(name);
    utf8 = locale_is_utf8();
    set_up_colours();
    start_cell_writer();
    enter_screen();
    set_palette();
    key_reader_start(terminal_read_bytes, escape_delay_ms(std::getenv("ESCDELAY")));
    key_table_clear(&screen_keys);
    key_table_add_standard(&screen_keys);
    key_table_add_terminal_keys(&screen_keys);
    set_up_pointer();
    if (user_modes_saved && (palette_changed || pointer_on)) {
        arm_fatal_restore();
    }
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
    // Where this update leaves the cursor (reader_cursor.h): the program's, or hidden where the
    // pupil's attention is; on its way to either, one more update follows.
    bool text_changed = !shown_valid;
    for (int cell = 0; shown_valid && !text_changed && cell < screen_rows * screen_columns;
         ++cell) {
        text_changed = shown_cells[cell * 2] != screen_cells[cell * 2];
    }
    const CursorPlan plan = plan_cursor(
        attention_now(), screen_cells, text_changed, screen_cursor_row, screen_cursor_column,
        fits ? screen_cursor_shape : cursor_hidden, cursor_last_place);
    const int shape = fits && plan.place.shown ? screen_cursor_shape : cursor_hidden;
    // Hidden before the cells are written, shown after: the cursor is never seen running
    // over them.
    if (shape == cursor_hidden && applied_shape != cursor_hidden) {
        apply_cursor_shape(cursor_hidden);
    }
    if (clear_due) {
        cell_writer_clear();
        clear_due = false;
        if (!fits) {
            draw_too_small_notice();
        }
    }
    const bool cells_wait = fits && plan.step == cursor_row_first;
    if (fits && !cells_wait) {
        cell_writer_cells(shown_valid ? shown_cells : nullptr, screen_cells, origin_row,
                          origin_column, terminal_rows, terminal_columns);
        std::memcpy(shown_cells, screen_cells, sizeof shown_cells);
        shown_valid = true;
    }
    if (fits) {
        if (shape != cursor_hidden && shape != applied_shape) {
            apply_cursor_shape(shape);
        }
        if (plan.place.row >= 0) {
            cell_writer_move(origin_row + plan.place.row, origin_column + plan.place.column);
        }
        cursor_last_place = plan.place;
    }
    attention_shown = attention_changes();
    cell_writer_flush();
    dirty = cells_wait;
    cursor_step_due_us = fits && plan.step != cursor_arrives ? monotonic_us() + cursor_step_us : -1;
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
    if (!screen_taken) {
        return -1;
    }
    if (cursor_step_due_us >= 0) {
        return cursor_step_due_us;
    }
    if (!dirty && attention_changes() == attention_shown) {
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

void screen_continue() {
    if (!screen_taken) {
        return;
    }
    // Continued in the background (kill -CONT of a job the shell stopped): the shell's prompt
    // is on the terminal and its modes are set. The program stops again at once, as its next
    // read would stop it, so that the shell's fg continues it (a job the shell sees running
    // gets no signal from fg, and would stay in the shell's modes).
    if (tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        raise(SIGTTIN);
        return;
    }
    // While the program was stopped, a shell with job control put its own modes back.
    set_program_modes();
    screen_handle_resize();
}

void screen_hold_still() {
    held_still = true;
    if (screen_taken) {
        set_up_colours();
        start_cell_writer();
        lay_out();
        dirty = true;
    }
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
        cell_writer_send(capability("oc")); // the user's palette entries back
    }
    if (pointer_on) {
        cell_writer_send(pointer_reports_off);
        pointer_on = false;
    }
    leave_screen();
    signals_disarm_restore();
    signals_release_interrupt();
    signals_put_back();
    del_curterm(cur_term);
    screen_taken = false;
    screen_given_back = true;
}

void screen_suspend() {
    if (screen_taken) {
        if (pointer_on) {
            cell_writer_send(pointer_reports_off);
        }
        leave_screen();
    }
}

void screen_resume() {
    if (screen_taken) {
        set_program_modes();
        enter_screen();
        if (pointer_on) {
            cell_writer_send(pointer_reports_on);
        }
        lay_out();
        screen_flush();
    }
}
