// The keyboard service: keys from the key reader, decoded into DOS codes and kept in the
// type-ahead (platform/type_ahead.h), so that an extended key's two bytes are two reads. The
// terminal's input is read whenever the program waits, pauses included, so that the key reader
// sees each byte when it comes.
#include "platform/keyboard.h"

#include "platform/click_zones.h"
#include "platform/clock.h"
#include "platform/program_exit.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/pointer_report.h"
#include "platform/terminal/speaker_device.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/type_ahead.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr long long poll_us = keyboard_poll_us;
// A status for a run ended by a signal when the program has no break handler.
constexpr int signal_status_base = 128;

struct KeyboardState {
    // The keys of this terminal, set up at take-over, and the characters being put together
    // from the bytes typed.
    KeyTable keys;
    KeyInput typed;
    // The key codes that the key reader gives for the start of a mouse report (0: no mouse).
    int pointer_x10_code;
    int pointer_sgr_code;
    // The terminal has gone (hung up, closed).
    bool terminal_lost;
    // A quit signal has been acted on: the orderly quit is under way and must not wait for a
    // key that nobody may ever press (a notice of the quit asking for Space, say).
    bool quit_signalled;
    int quit_status;
    // Keys that began to come by this look were emptied out of the type-ahead, although the key
    // reader may still have held their first bytes then.
    long long flushed_look_us;
};

KeyboardState keyboard = {};

bool emptied_out(long long look_us) {
    return look_us <= keyboard.flushed_look_us;
}

// A click or a wheel turn becomes the key that the screen declared for that cell.
void take_pointer_event(int terminal_row, int terminal_column, PointerAction action) {
    int row = 0;
    int column = 0;
    if (!screen_pointer_cell(terminal_row, terminal_column, &row, &column)) {
        return;
    }
    const int key = click_zone_key(row, column, action);
    if (key >= 0) {
        type_ahead_put(key);
    }
}

bool wait_for_input(long long timeout_us, bool watch_input);

// How many bytes are read from the terminal at a time.
constexpr int read_size = 256;

// Whatever the terminal has sent, into the key reader, without waiting; false when nothing
// came (or there is no room).
bool read_terminal_input() {
    const int room = key_reader_room() < read_size ? key_reader_room() : read_size;
    if (room <= 0) {
        return false;
    }
    const long long look = clock_monotonic_us();
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    unsigned char bytes[read_size];
    ssize_t got = 0;
    if (poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) {
        got = read(STDIN_FILENO, bytes, static_cast<size_t>(room));
    }
    if (got <= 0) {
        key_reader_nothing_came(look);
        return false;
    }
    key_reader_put(bytes, static_cast<int>(got), look);
    return true;
}

// How long the rest of a mouse report may lag behind its introducer.
constexpr long long report_wait_us = 50000;

// Reads the rest of a mouse report and acts on it: a press (or a wheel turn) at once; its
// release, a move, a button other than the first, nothing. look_us: the look that brought its
// introducer.
void take_pointer_report(PointerEncoding encoding, long long look_us) {
    PointerReading reading;
    pointer_reading_start(&reading, encoding);
    const long long give_up = clock_monotonic_us() + report_wait_us;
    for (;;) {
        // Raw bytes: an X10 cell past column 94 is a byte that may also be a key's (0x7F,
        // Backspace), and it is still the report's.
        const int value = key_reader_next_byte();
        if (value == reader_none) {
            if (read_terminal_input()) {
                continue;
            }
            const long long now = clock_monotonic_us();
            if (now >= give_up || !wait_for_input(give_up - now, true)) {
                return;
            }
            continue;
        }
        PointerClick click;
        const PointerOutcome outcome =
            pointer_reading_take(&reading, static_cast<unsigned char>(value), &click);
        if (outcome == pointer_clicked && !emptied_out(look_us)) {
            take_pointer_event(click.row, click.column, click.action);
        }
        if (outcome != pointer_unfinished) {
            return;
        }
    }
}

void take_key(int key, long long look_us) {
    if (key == key_break) {
        type_ahead_put_break();
        return;
    }
    if (!screen_fits() || emptied_out(look_us)) {
        // Under the "too small" notice the screen the key would act on is not seen: the key
        // is dropped, without a sound. So is one typed before the type-ahead was last emptied.
        return;
    }
    type_ahead_put(key);
}

// A continue paints the whole screen anew: a resize with it needs nothing more.
void take_screen_signals() {
    if (signals_caught_continue()) {
        signals_caught_resize();
        screen_continue();
    } else if (signals_caught_resize()) {
        screen_handle_resize();
    }
}

// The keys the key reader has complete, into the type-ahead. An extended key's two bytes go in
// together or not at all. Bytes are put together into characters here, one by one, so that a
// bad byte is one rejected key and never takes the bytes after it along.
void take_complete_keys() {
    for (;;) {
        const int value = key_reader_next();
        const long long look = key_reader_given_look_us();
        int keys[3];
        if (value > 0 &&
            (value == keyboard.pointer_x10_code || value == keyboard.pointer_sgr_code)) {
            // What was typed before the click goes first, a letter held back for an accent too.
            const int typed = decode_input(&keyboard.keys, &keyboard.typed, reader_none, keys);
            for (int i = 0; i < typed; ++i) {
                take_key(keys[i], look);
            }
            take_pointer_report(value == keyboard.pointer_x10_code ? pointer_x10 : pointer_sgr,
                                look);
            continue;
        }
        const int count = decode_input(&keyboard.keys, &keyboard.typed, value, keys);
        for (int i = 0; i < count; ++i) {
            take_key(keys[i], look);
        }
        if (value == reader_none) {
            return;
        }
    }
}

// Takes everything the terminal has sent, without waiting, into the type-ahead.
void take_keys() {
    if (!screen_is_taken()) {
        return;
    }
    take_screen_signals();
    for (;;) {
        const bool came = read_terminal_input();
        take_complete_keys();
        if (!came) {
            break;
        }
    }
    // A stop may have come during a read (one in the background stops the program until fg):
    // its modes and screen now, not after the wait that follows.
    take_screen_signals();
}

// The earlier of two moments, -1 standing for none.
long long earlier(long long a, long long b) {
    return a < 0 ? b : b < 0 ? a : a < b ? a : b;
}

void run_break_handler(int status_without_handler) {
    if (!type_ahead_run_break_handler() && status_without_handler != 0) {
        program_exit(status_without_handler);
    }
}

// Waits for input on the terminal for at most timeout_us (-1: no limit). Returns false when
// the terminal has gone (hung up, closed).
bool wait_for_input(long long timeout_us, bool watch_input) {
    speaker_settle();
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    timespec limit;
    timespec* limit_pointer = nullptr;
    if (timeout_us >= 0) {
        limit.tv_sec = static_cast<time_t>(timeout_us / 1000000);
        limit.tv_nsec = static_cast<long>(timeout_us % 1000000) * 1000;
        limit_pointer = &limit;
    }
    const int result =
        ppoll(watch_input ? &input : nullptr, watch_input ? 1 : 0, limit_pointer, nullptr);
    if (result <= 0 || !watch_input) {
        return true;
    }
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return false;
    }
    // Readable with nothing to read: the end of the input.
    int available = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &available) != 0 || available > 0;
}

// Acts on signals and on a Ctrl-C that reached the type-ahead: runs the break handler.
void check_breaks() {
    if (signals_caught_stop()) {
        screen_stop();
    }
    const int quit_signal = signals_caught_quit();
    if (quit_signal != 0) {
        keyboard.quit_signalled = true;
        keyboard.quit_status = signal_status_base + quit_signal;
        // Before the screen is taken there is no mode to end with and nothing to give back:
        // the signal's own status, as its default action gives, not a Ctrl-Break's.
        if (!screen_is_taken()) {
            program_exit(keyboard.quit_status);
        }
        run_break_handler(keyboard.quit_status);
    }
    if (keyboard.terminal_lost) {
        run_break_handler(signal_status_base + 1);
    }
    // Both are taken: a Ctrl-C and a SIGINT at once are one break.
    const bool break_typed = type_ahead_take_break();
    if (signals_caught_interrupt() || break_typed) {
        run_break_handler(0);
    }
}

} // namespace

bool keyboard_take_terminal(AnswerSink answers, bool utf8, bool pointer) {
    key_reader_start(key_reader_escape_delay_ms(std::getenv("ESCDELAY")), answers);
    key_table_clear(&keyboard.keys);
    key_table_add_standard(&keyboard.keys);
    terminal_keys_bind();
    key_input_start(&keyboard.typed, utf8);
    keyboard.pointer_x10_code = 0;
    keyboard.pointer_sgr_code = 0;
    keyboard.flushed_look_us = -1;
    if (pointer) {
        terminal_keys_bind_pointer_reports(&keyboard.pointer_x10_code, &keyboard.pointer_sgr_code);
    }
    return keyboard.pointer_x10_code > 0 && keyboard.pointer_sgr_code > 0;
}

bool keyboard_wait_until(long long deadline_us, bool watch_keys) {
    for (;;) {
        check_breaks();
        // Keys are read during every pause too, as they come, and kept for when they are asked
        // for; only a wait for keys ends at one.
        take_keys();
        check_breaks();
        if (watch_keys && type_ahead_waiting()) {
            return true;
        }
        const long long now = clock_monotonic_us();
        const long long due = screen_flush_due_us();
        if (due >= 0 && now >= due) {
            screen_flush();
            continue;
        }
        if (now >= deadline_us) {
            return false;
        }
        const long long wake = earlier(earlier(deadline_us, due), key_reader_due_us());
        const bool watch_input = screen_is_taken() && !keyboard.terminal_lost;
        if (!wait_for_input(wake > now ? wake - now : 0, watch_input)) {
            keyboard.terminal_lost = true;
        }
    }
}

void keyboard_read_answers(long long deadline_us, bool (*done)()) {
    while (screen_is_taken() && !keyboard.terminal_lost && !done()) {
        read_terminal_input();
        while (key_reader_next() != reader_none) {
        }
        const long long now = clock_monotonic_us();
        if (done() || now >= deadline_us) {
            return;
        }
        const long long wake = earlier(deadline_us, key_reader_due_us());
        if (!wait_for_input(wake > now ? wake - now : 0, true)) {
            keyboard.terminal_lost = true;
        }
    }
}

int keyboard_read() {
    type_ahead_run_query_hook();
    check_breaks();
    if (!screen_is_taken()) {
        // Before the screen is ours there is no key to read: the ordinary input flow gives one
        // byte, and its end counts as Escape.
        unsigned char byte = 0;
        for (;;) {
            const ssize_t n = read(STDIN_FILENO, &byte, 1);
            if (n < 0 && errno == EINTR) {
                check_breaks();
                continue;
            }
            return n == 1 ? byte : 27;
        }
    }
    for (;;) {
        take_keys();
        check_breaks();
        if (type_ahead_waiting()) {
            return type_ahead_take();
        }
        // What is drawn goes out while the key is awaited, no sooner than its update is due.
        long long due = screen_flush_due_us();
        if (due >= 0 && clock_monotonic_us() >= due) {
            screen_flush();
            due = screen_flush_due_us(); // what is due next (an update may want one more)
        }
        if (keyboard.quit_signalled) {
            // Asked to quit: the break handler again, which now ends the program.
            run_break_handler(keyboard.quit_status);
        }
        if (keyboard.terminal_lost || keyboard.quit_signalled) {
            return 27; // the break handler came back: nobody is there to press a key
        }
        long long timeout_us = -1;
        const long long wake = earlier(due, key_reader_due_us());
        if (wake >= 0) {
            const long long left = wake - clock_monotonic_us();
            timeout_us = left > 0 ? left : 0;
        }
        if (!wait_for_input(timeout_us, true)) {
            keyboard.terminal_lost = true;
        }
    }
}

int keyboard_pending() {
    type_ahead_run_query_hook();
    check_breaks();
    if (!screen_is_taken()) {
        return 0;
    }
    screen_flush_if_due();
    take_keys();
    check_breaks();
    return type_ahead_waiting() ? 1 : 0;
}

int keyboard_wait_polls(int count) {
    if (count <= 0) {
        return 0;
    }
    const long long wait_us = count * poll_us;
    if (!screen_is_taken()) {
        keyboard_wait_until(clock_monotonic_us() + wait_us, false);
        return count;
    }
    return keyboard_wait_until(clock_monotonic_us() + wait_us, true) ? 1 : count;
}

void keyboard_flush() {
    type_ahead_run_query_hook();
    check_breaks();
    take_keys();
    check_breaks();
    type_ahead_clear();
    // With what came by now: a key the key reader still holds the start of goes too.
    keyboard.flushed_look_us = clock_monotonic_us();
}
