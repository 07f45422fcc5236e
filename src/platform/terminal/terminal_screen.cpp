// The terminal session: taking the screen over (the terminal's description, its modes, its
// keys), sending what changed in our cells, the resize notice and giving the terminal back
// exactly as it was.
#include "platform/terminal/terminal_screen.h"

#include "platform/attention.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/terminal/cell_writer.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/console_errors.h"
#include "platform/terminal/description_text.h"
#include "platform/terminal/glyph_map.h"
#include "platform/terminal/reader_cursor.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/video_cells.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How cursor shapes are set here: DECSCUSR (terminfo's Ss; or ours for the terminals known to
// understand it, and inside tmux, which does whatever TERM says), the Linux console's own
// sequence, or nothing (the cursor is only shown and hidden).
enum ShapeKind { shape_none, shape_decscusr, shape_linux };

struct TerminalSession {
    // Between take-over and give-back the screen belongs to the program, in the modes it set.
    bool taken = false;
    bool given_back = false;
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
    // Until the program first waits, a look at the keyboard sends nothing: the cleared screen
    // is not sent only to be painted over at once.
    bool first_update_waits = false;

    bool blink_available = false;
    // Held still, the screen shows blinking attributes steady.
    bool held_still = false;
    // The attention as the last update left the cursor on it, and where it left the cursor.
    unsigned attention_shown = 0;
    CursorPlace cursor_last_place = {-1, 0, false};
    // When the cursor, on its way (reader_cursor.h), takes its next step (-1: none due).
    long long cursor_step_due_us = -1;
    // A screen reader reads the terminal: a new attention's lead goes out first.
    bool reader = false;
    bool utf8 = true;

    // Where our 80x25 screen sits in the terminal; fits is false while the terminal is too
    // small.
    bool fits = true;
    int origin_row = 0;
    int origin_column = 0;

    // The cursor shape the terminal shows, and whether the program ever changed the user's.
    int applied_shape = -1;
    bool shape_changed = false;
    bool linux_console = false;
    ShapeKind shape_kind = shape_none;
    const char* decscusr_format = nullptr;

    // Mouse reports asked for.
    bool pointer_on = false;
    // The terminal was given back for a stop (SIGTSTP): taken again when the program
    // continues.
    bool given_back_for_stop = false;
};

TerminalSession session;

// How far apart the cursor's steps are: far enough for a reader still busy with the first
// update to see two. The highlight goes out with the first.
constexpr long long cursor_step_us = 50000;

const char* capability(const char* name) {
    char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) {
        return nullptr;
    }
    return text;
}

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

// The terminal's keys, and clicks and the wheel where the terminal reports them (terminfo
// kmous). Not inside GNU screen (STY names its session): while the program in it has mouse
// reports on, screen 4.09 holds a lone Escape back until the next key comes, and then sends
// both in one piece.
void set_up_keys() {
    const char* screen_session = std::getenv("STY");
    const bool pointer =
        capability("kmous") != nullptr && (screen_session == nullptr || screen_session[0] == 0);
    session.pointer_on = keyboard_take_terminal(colours_take_answer, session.utf8, pointer);
    if (session.pointer_on) {
        cell_writer_send(pointer_reports_on);
    }
}

int number_capability(const char* name) {
    const int value = tigetnum(name);
    return value > 0 ? value : 0;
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
    const int top = session.terminal_rows > count ? (session.terminal_rows - count) / 2 : 0;
    for (int i = 0; i < count && top + i < session.terminal_rows; ++i) {
        unsigned char bytes[64];
        const int length = utf8_to_cp437(too_small_lines[i], bytes, 63);
        const int column =
            session.terminal_columns > length ? (session.terminal_columns - length) / 2 : 0;
        const int shown =
            length < session.terminal_columns - column ? length : session.terminal_columns - column;
        cell_writer_text(top + i, column, bytes, shown);
    }
}

void read_terminal_size() {
    winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        session.terminal_rows = size.ws_row;
        session.terminal_columns = size.ws_col;
        return;
    }
    // No size from the terminal (a serial line): what its description says.
    session.terminal_rows = number_capability("lines") > 0 ? number_capability("lines") : 24;
    session.terminal_columns = number_capability("cols") > 0 ? number_capability("cols") : 80;
}

void lay_out() {
    read_terminal_size();
    session.fits =
        session.terminal_rows >= screen_rows && session.terminal_columns >= screen_columns;
    session.origin_row = session.fits ? (session.terminal_rows - screen_rows) / 2 : 0;
    session.origin_column = session.fits ? (session.terminal_columns - screen_columns) / 2 : 0;
    session.shown_valid = false;
    session.clear_due = true;
    session.applied_shape = -1;
    session.cursor_last_place = {-1, 0, false};
}

// A window opened for the program alone (it leads the terminal's session: the desktop's menu
// or a launcher started the terminal to run it) that is too small for the screen is asked to
// grow: VTE terminals, konsole and mlterm do; xterm, st, kitty and alacritty ignore it. A
// terminal the user started a shell in is never resized.
void ask_own_window_to_grow() {
    if (session.fits || getsid(0) != getpid()) {
        return;
    }
    char request[32];
    std::snprintf(request, sizeof request, "\033[8;%d;%dt",
                  session.terminal_rows > screen_rows ? session.terminal_rows : screen_rows,
                  session.terminal_columns > screen_columns ? session.terminal_columns
                                                            : screen_columns);
    cell_writer_send(request);
}

// Terminals that understand DECSCUSR although their terminfo entry lacks Ss.
const char* const decscusr_terminals[] = {"rxvt-unicode", "xterm-kitty", "kitty", "foot",
                                          "st-",          "alacritty",   "tmux"};

constexpr char standard_decscusr[] = "\033[%p1%d q";

void arm_fatal_restore();

ShapeKind find_shape_kind(const char* name) {
    session.decscusr_format = capability("Ss");
    if (session.decscusr_format != nullptr) {
        return shape_decscusr;
    }
    if (session.linux_console) {
        return shape_linux;
    }
    session.decscusr_format = standard_decscusr;
    for (const char* known : decscusr_terminals) {
        if (std::strncmp(name, known, std::strlen(known)) == 0) {
            return shape_decscusr;
        }
    }
    const char* tmux = std::getenv("TMUX");
    if (tmux != nullptr && tmux[0] != 0) {
        return shape_decscusr;
    }
    session.decscusr_format = nullptr;
    return shape_none;
}

// Into the update's bytes, in their place: shown (cnorm first, which on the Linux console also
// resets the shape) or hidden.
void apply_cursor_shape(int shape) {
    session.applied_shape = shape;
    if (shape == cursor_hidden) {
        cell_writer_send(capability("civis"));
        return;
    }
    cell_writer_send(capability("cnorm"));
    if (session.shape_kind == shape_none) {
        return;
    }
    if (session.shape_kind == shape_decscusr) {
        cell_writer_send(tiparm(session.decscusr_format, shape == cursor_block ? 2 : 4));
    } else {
        cell_writer_send(shape == cursor_block ? "\033[?6c" : "\033[?2c");
    }
    if (!session.shape_changed) {
        session.shape_changed = true;
        if (session.user_modes_saved) {
            arm_fatal_restore(); // a fatal signal gives the user's shape back too
        }
    }
}

// The user's own shape back, only where the program changed it: DECSCUSR 0 (Se would be a
// steady block in xterm's entry), the Linux console's default.
const char* user_shape_sequence() {
    if (!session.shape_changed) {
        return nullptr;
    }
    return session.shape_kind == shape_decscusr ? "\033[0 q"
           : session.shape_kind == shape_linux  ? "\033[?0c"
                                                : nullptr;
}

void give_back_cursor_shape() {
    cell_writer_send(user_shape_sequence());
}

// Appends a string of the description to bytes as the terminal must get it (worked out, no
// delays), where it fits.
int append_capability(char* bytes, int count, int capacity, const char* text) {
    const int length = terminal_bytes(text, bytes + count, capacity - count);
    return length > 0 ? count + length : count;
}

// The fixed bytes a fatal signal writes: attributes off, cursor shown, mouse reports and keypad
// off, the palette entries the program set given back, the alternate screen left. Spelt now as
// the normal way out spells them: a signal handler can format nothing.
void arm_fatal_restore() {
    char bytes[512];
    const int capacity = static_cast<int>(sizeof bytes);
    int count = append_capability(bytes, 0, capacity, user_shape_sequence());
    count = append_capability(bytes, count, capacity, capability("sgr0"));
    count = append_capability(bytes, count, capacity, capability("cnorm"));
    if (session.pointer_on) {
        // Or clicks would type escape sequences into the shell.
        count = append_capability(bytes, count, capacity, pointer_reports_off);
    }
    count = append_capability(bytes, count, capacity, capability("rmkx"));
    count = colours_restore_bytes(bytes, count, capacity);
    count = append_capability(bytes, count, capacity, capability("rmcup"));
    signals_arm_restore(&session.user_modes, bytes, count);
}

void start_cell_writer() {
    CellTerminal terminal;
    terminal.depth = colours_depth();
    terminal.blink_available = session.blink_available;
    terminal.utf8 = session.utf8;
    terminal.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    terminal.move_to = capability("cup");
    terminal.attributes_off = capability("sgr0");
    terminal.bold = capability("bold");
    terminal.reverse = capability("rev");
    terminal.blink = capability("blink");
    terminal.foreground = colours_foreground();
    terminal.background = colours_background();
    terminal.default_colours = capability("op");
    terminal.clear = capability("clear");
    terminal.clear_to_end = capability("ed");
    cell_writer_start(terminal, write_to_terminal);
}

// Every key as it is typed: no line editing, no echo, no signal from Ctrl-C, no flow control,
// CR as CR; output as the terminal takes it, without LF made into CR LF.
void set_program_modes() {
    if (!session.user_modes_saved) {
        return;
    }
    termios modes = session.user_modes;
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
    cell_writer_move(session.terminal_rows - 1, 0);
    cell_writer_send(capability("el"));
    cell_writer_send(capability("rmkx"));
    cell_writer_send(capability("cnorm"));
    cell_writer_send(capability("rmcup"));
    cell_writer_flush();
    if (session.user_modes_saved) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &session.user_modes);
    }
}

const char* term_name() {
    const char* name = std::getenv("TERM");
    return name != nullptr ? name : "";
}

// Everything the program changed, given back: the cursor's shape, the palette entries, mouse
// reports, then the screen, the keys and the modes. The answers still on their way are read
// first, under the program's modes, so that the shell neither echoes them nor reads them.
void give_back_terminal() {
    colours_drain_answers();
    give_back_cursor_shape();
    colours_leave();
    if (session.pointer_on) {
        cell_writer_send(pointer_reports_off);
    }
    leave_screen();
}

// The terminal taken again after a child program or a stop: modes, screen, palette, mouse
// reports, and the whole screen painted.
void take_terminal_again() {
    set_program_modes();
    enter_screen();
    colours_enter();
    if (session.pointer_on) {
        cell_writer_send(pointer_reports_on);
    }
    lay_out();
    screen_flush();
}

// With a screen reader at work, what leads a new attention goes out in an update of its own
// (reader_cursor.h); true when it did, and the rest follows a cursor step later.
bool flush_lead_first(const VideoCells& video) {
    if (!session.reader || !session.fits || !session.shown_valid || session.clear_due ||
        video.cursor_shape != cursor_hidden || attention_changes() == session.attention_shown) {
        return false;
    }
    const LeadPlan lead =
        plan_lead(attention_now(), session.shown_cells, video.cells, session.cursor_last_place);
    if (!lead.first) {
        return false;
    }
    unsigned char cells[screen_bytes];
    std::memcpy(cells, session.shown_cells, sizeof cells);
    constexpr int row_bytes = screen_columns * 2;
    for (int row = 0; row < screen_rows; ++row) {
        if (lead.rows[row]) {
            std::memcpy(cells + row * row_bytes, video.cells + row * row_bytes, row_bytes);
        }
    }
    if (session.applied_shape != cursor_hidden) {
        apply_cursor_shape(cursor_hidden);
    }
    cell_writer_cells(session.shown_cells, cells, session.origin_row, session.origin_column,
                      session.terminal_rows, session.terminal_columns);
    std::memcpy(session.shown_cells, cells, sizeof session.shown_cells);
    cell_writer_move(session.origin_row + lead.place.row,
                     session.origin_column + lead.place.column);
    session.cursor_last_place = lead.place;
    session.attention_shown = attention_changes();
    cell_writer_flush();
    session.dirty = true;
    session.cursor_step_due_us = clock_monotonic_us() + cursor_step_us;
    session.first_update_waits = false;
    session.last_flush_us = clock_monotonic_us();
    return true;
}

} // namespace

bool screen_take_over() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        console_write_error_utf8("KORVANE a besoin d'un terminal : lancez-le sans rediriger son "
                                 "entrée ni sa sortie.\n");
        return false;
    }
    const char* name = term_name();
    int error = 0;
    // setupterm gives 0 when it has loaded the description; it tells a hard-copy terminal
    // (known, but printing on paper) by an error of 1.
    if (name[0] == 0 || setupterm(name, STDOUT_FILENO, &error) != 0) {
        if (error == 1) {
            console_write_error_utf8("Le terminal (TERM=");
            console_write_error_utf8(name);
            console_write_error_utf8(") imprime sur papier : lancez KORVANE dans un terminal à "
                                     "écran, par exemple TERM=xterm-256color.\n");
        } else {
            console_write_error_utf8("Terminal inconnu (TERM=");
            console_write_error_utf8(name);
            console_write_error_utf8(") : donnez à TERM le nom d'un terminal connu, par "
                                     "exemple TERM=xterm-256color.\n");
        }
        return false;
    }
    if (capability("cup") == nullptr) {
        del_curterm(cur_term);
        console_write_error_utf8("Le terminal (TERM=");
        console_write_error_utf8(name);
        console_write_error_utf8(") ne sait pas placer le curseur : lancez KORVANE dans un "
                                 "terminal plein écran, par exemple TERM=xterm-256color.\n");
        return false;
    }
    session.user_modes_saved = tcgetattr(STDIN_FILENO, &session.user_modes) == 0;
    signals_take_interrupt();
    signals_take_stop();
    session.taken = true;
    set_program_modes();
    if (session.user_modes_saved) {
        arm_fatal_restore();
    }
    session.linux_console = std::strncmp(name, "linux", 5) == 0;
    session.shape_changed = false;
    session.shape_kind = find_shape_kind(name);
    session.utf8 = locale_is_utf8();
    session.reader = environment_screen_reader_runs();
    colours_set_up(name);
    session.blink_available = !session.held_still && capability("blink") != nullptr;
    start_cell_writer();
    enter_screen();
    colours_enter();
    set_up_keys();
    session.given_back_for_stop = false;
    if (session.user_modes_saved) {
        arm_fatal_restore(); // now with the palette and the mouse
    }
    lay_out();
    ask_own_window_to_grow();
    session.dirty = true;
    // The first update goes out at the program's first pause, with no interval to wait, so
    // that the first screen is not held back.
    session.first_update_waits = true;
    session.last_flush_us = clock_monotonic_us() - flush_interval_us;
    return true;
}

bool screen_is_taken() {
    return session.taken;
}

bool screen_was_given_back() {
    return session.given_back;
}

bool screen_pointer_cell(int terminal_row, int terminal_column, int* row, int* column) {
    if (!session.taken || !session.fits) {
        return false;
    }
    *row = terminal_row - session.origin_row;
    *column = terminal_column - session.origin_column;
    return *row >= 0 && *row < screen_rows && *column >= 0 && *column < screen_columns;
}

void screen_flush() {
    if (!session.taken) {
        return;
    }
    colours_update(clock_monotonic_us());
    const VideoCells& video = video_cells();
    if (flush_lead_first(video)) {
        return;
    }
    // Where this update leaves the cursor (reader_cursor.h): the program's, or hidden where the
    // pupil's attention is; on its way to either, one more update follows.
    bool text_changed = !session.shown_valid;
    for (int cell = 0; session.shown_valid && !text_changed && cell < screen_rows * screen_columns;
         ++cell) {
        text_changed = session.shown_cells[cell * 2] != video.cells[cell * 2];
    }
    const CursorPlan plan = plan_cursor(
        attention_now(), video.cells, text_changed, video.cursor_row, video.cursor_column,
        session.fits ? video.cursor_shape : cursor_hidden, session.cursor_last_place);
    const int shape = session.fits && plan.place.shown ? video.cursor_shape : cursor_hidden;
    // Hidden before the cells are written, shown after: the cursor is never seen running
    // over them.
    if (shape == cursor_hidden && session.applied_shape != cursor_hidden) {
        apply_cursor_shape(cursor_hidden);
    }
    if (session.clear_due) {
        cell_writer_clear();
        session.clear_due = false;
        if (!session.fits) {
            draw_too_small_notice();
        }
    }
    // The selection reaching the other bar: the row it reached goes out now, its highlight with
    // it; the old highlight goes with the cursor's next step, whose change of colours tells a
    // reader that the step is no shell's history (after Up or Down, Fenrir would say the row
    // again instead of the entry).
    const bool rows_wait = session.fits && session.shown_valid && plan.step == cursor_row_first;
    unsigned char sent[screen_bytes];
    if (rows_wait) {
        const int row_bytes = screen_columns * 2;
        std::memcpy(sent, session.shown_cells, sizeof sent);
        std::memcpy(sent + plan.place.row * row_bytes, video.cells + plan.place.row * row_bytes,
                    static_cast<size_t>(row_bytes));
    }
    if (session.fits) {
        const unsigned char* cells = rows_wait ? sent : video.cells;
        cell_writer_cells(session.shown_valid ? session.shown_cells : nullptr, cells,
                          session.origin_row, session.origin_column, session.terminal_rows,
                          session.terminal_columns);
        std::memcpy(session.shown_cells, cells, sizeof session.shown_cells);
        session.shown_valid = true;
    }
    if (session.fits) {
        if (shape != cursor_hidden && shape != session.applied_shape) {
            apply_cursor_shape(shape);
        }
        if (plan.place.row >= 0) {
            cell_writer_move(session.origin_row + plan.place.row,
                             session.origin_column + plan.place.column);
        }
        session.cursor_last_place = plan.place;
    }
    session.attention_shown = attention_changes();
    cell_writer_flush();
    session.dirty = false; // what waits goes with the cursor's next step
    session.cursor_step_due_us =
        session.fits && plan.step != cursor_arrives ? clock_monotonic_us() + cursor_step_us : -1;
    session.first_update_waits = false;
    session.last_flush_us = clock_monotonic_us();
}

void screen_flush_if_due() {
    const long long due = screen_flush_due_us();
    if (due >= 0 && !session.first_update_waits && clock_monotonic_us() >= due) {
        screen_flush();
    }
}

long long screen_flush_due_us() {
    if (!session.taken) {
        return -1;
    }
    // The colours the terminal did not confirm in time are replaced even on a still screen.
    const long long colours_due = colours_due_us();
    // What changed goes out at the usual pace, the cursor's next step (if it is on its way)
    // still on time.
    long long due = -1;
    if (session.dirty || attention_changes() != session.attention_shown) {
        due = session.last_flush_us + flush_interval_us;
    }
    if (session.cursor_step_due_us >= 0 && (due < 0 || session.cursor_step_due_us < due)) {
        due = session.cursor_step_due_us;
    }
    return colours_due >= 0 && (due < 0 || colours_due < due) ? colours_due : due;
}

void screen_colours_changed() {
    if (!session.taken) {
        return;
    }
    cell_writer_flush(); // what waits goes out as it was spelt
    start_cell_writer();
    session.shown_valid = false;
    session.dirty = true;
    if (session.user_modes_saved && !session.given_back_for_stop) {
        arm_fatal_restore();
    }
}

void screen_mark_dirty() {
    session.dirty = true;
}

void screen_handle_resize() {
    if (!session.taken) {
        return;
    }
    lay_out();
    screen_flush();
}

void screen_continue() {
    if (!session.taken) {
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
    if (session.given_back_for_stop) {
        session.given_back_for_stop = false;
        take_terminal_again();
        if (session.user_modes_saved) {
            arm_fatal_restore();
        }
        return;
    }
    // While the program was stopped, a shell with job control put its own modes back.
    set_program_modes();
    screen_handle_resize();
}

void screen_stop() {
    if (session.taken && !session.given_back_for_stop) {
        // The shell's prompt and the user's terminal while the program is stopped, as after
        // Ctrl-Z in a program that keeps ISIG: nothing of ours until it continues.
        give_back_terminal();
        signals_disarm_restore();
        session.given_back_for_stop = true;
    }
    signals_stop();
    // Continued (or never stopped: an orphaned job is not): the terminal taken again now, and
    // the continue that brought the program back is taken with it.
    signals_caught_continue();
    screen_continue();
}

void screen_hold_still() {
    session.held_still = true;
    if (session.taken) {
        session.blink_available = false;
        start_cell_writer();
        lay_out();
        session.dirty = true;
    }
}

bool screen_fits() {
    return session.fits;
}

void screen_give_back() {
    if (!session.taken) {
        return;
    }
    if (!session.given_back_for_stop) {
        give_back_terminal();
    }
    session.pointer_on = false;
    signals_disarm_restore();
    signals_release_interrupt();
    signals_put_back();
    del_curterm(cur_term);
    session.taken = false;
    session.given_back = true;
}

void screen_suspend() {
    if (session.taken) {
        give_back_terminal();
    }
}

void screen_resume() {
    if (session.taken) {
        take_terminal_again();
    }
}
