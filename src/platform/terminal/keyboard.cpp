// The keyboard service: keys from the key reader, decoded into DOS codes and kept in a
// type-ahead of our own, so that an extended key's two bytes are two reads.
#include "platform/keyboard.h"

#include "platform/click_zones.h"
#include "platform/program_exit.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/pointer_report.h"
#include "platform/terminal/speaker_device.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_state.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr long long poll_us = keyboard_poll_us;
// A status for a run ended by a signal when the program has no break handler.
constexpr int signal_status_base = 128;

constexpr int type_ahead_size = 64;
unsigned char type_ahead[type_ahead_size];
int type_ahead_head = 0;
int type_ahead_count = 0;
bool break_typed = false;
bool terminal_lost = false;
// A quit signal has been acted on: the orderly quit is under way and must not wait for a key
// that nobody may ever press (a notice of the quit asking for Space, say).
bool quit_signalled = false;
int quit_status = 0;

void (*break_handler)() = nullptr;
void (*query_hook)() = nullptr;

void push_byte(unsigned char byte) {
    if (type_ahead_count < type_ahead_size) {
        type_ahead[(type_ahead_head + type_ahead_count) % type_ahead_size] = byte;
        ++type_ahead_count;
    }
}

int pop_byte() {
    const int byte = type_ahead[type_ahead_head];
    type_ahead_head = (type_ahead_head + 1) % type_ahead_size;
    --type_ahead_count;
    return byte;
}

// A click or a wheel turn becomes the key that the screen declared for that cell.
void take_pointer_event(int terminal_row, int terminal_column, PointerAction action) {
    int row = 0;
    int column = 0;
    if (!screen_pointer_cell(terminal_row, terminal_column, &row, &column)) {
        return;
    }
    const int key = click_zone_key(row, column, action);
    if (key < 0) {
        return;
    }
    unsigned char bytes[2];
    int count = 1;
    if (key >= 0x100) {
        bytes[0] = 0;
        bytes[1] = static_cast<unsigned char>(key & 0xFF);
        count = 2;
    } else {
        bytes[0] = static_cast<unsigned char>(key);
    }
    if (type_ahead_count + count <= type_ahead_size) {
        for (int i = 0; i < count; ++i) {
            push_byte(bytes[i]);
        }
    }
}

bool wait_for_input(long long timeout_us, bool watch_input);

// How long the rest of a mouse report may lag behind its introducer.
constexpr long long report_wait_us = 50000;

// Reads the rest of a mouse report and acts on it: a press (or a wheel turn) at once; its
// release, a move, a button other than the first, nothing.
void take_pointer_report(PointerEncoding encoding) {
    unsigned char body[pointer_report_capacity];
    int length = 0;
    const long long give_up = monotonic_us() + report_wait_us;
    while (!pointer_report_complete(encoding, body, length)) {
        // Raw bytes: an X10 cell past column 94 is a byte that may also be a key's (0x7F,
        // Backspace), and it is still the report's.
        const int value = key_reader_next_byte();
        if (value == reader_none) {
            const long long now = monotonic_us();
            if (now >= give_up || !wait_for_input(give_up - now, true)) {
                return;
            }
            continue;
        }
        body[length++] = static_cast<unsigned char>(value);
    }
    PointerReport report;
    if (!parse_pointer_report(encoding, body, length, &report) || !report.press || report.motion) {
        return;
    }
    if (report.button == 0) {
        take_pointer_event(report.row, report.column, pointer_press);
    } else if (report.button == 64) {
        take_pointer_event(report.row, report.column, pointer_wheel_up);
    } else if (report.button == 65) {
        take_pointer_event(report.row, report.column, pointer_wheel_down);
    }
}

// Typed characters being put together from their bytes.
CharDecoder input_chars;
bool input_chars_ready = false;

void take_key(int key) {
    if (key == key_break) {
        // As on a PC, Ctrl-Break empties the type-ahead.
        break_typed = true;
        type_ahead_count = 0;
        return;
    }
    if (!screen_fits()) {
        // Under the "too small" notice the screen the key would act on is not seen: the key
        // is dropped, without a sound.
        return;
    }
    const int count = key >= 0x100 ? 2 : 1;
    if (type_ahead_count + count > type_ahead_size) {
        return;
    }
    if (count == 2) {
        push_byte(0);
    }
    push_byte(static_cast<unsigned char>(key & 0xFF));
}

// Takes everything the key reader can give without waiting for the user into the type-ahead. An
// extended key's two bytes go in together or not at all. Bytes are read one by one and put
// together into characters here, so that a bad byte is one rejected key and never takes the
// bytes after it along.
void take_screen_signals() {
    if (continue_signal_seen != 0) {
        continue_signal_seen = 0;
        resize_signal_seen = 0;
        screen_continue();
    } else if (resize_signal_seen != 0) {
        resize_signal_seen = 0;
        screen_handle_resize();
    }
}

void take_keys() {
    if (!screen_taken) {
        return;
    }
    if (!input_chars_ready) {
        char_decoder_start(&input_chars, screen_utf8());
        input_chars_ready = true;
    }
    take_screen_signals();
    for (;;) {
        const int value = key_reader_next();
        int keys[3];
        if (value > 0 && (value == pointer_x10_code || value == pointer_sgr_code)) {
            // What was typed before the click goes first, a letter held back for an accent too.
            const int typed = decode_input(&screen_keys, &input_chars, reader_none, keys);
            for (int i = 0; i < typed; ++i) {
                take_key(keys[i]);
            }
            take_pointer_report(value == pointer_x10_code ? pointer_x10 : pointer_sgr);
            continue;
        }
        const int count = decode_input(&screen_keys, &input_chars, value, keys);
        for (int i = 0; i < count; ++i) {
            take_key(keys[i]);
        }
        if (value == reader_none) {
            // A stop may have come during a read (one in the background stops the program
            // until fg): its modes and screen now, not after the wait that follows.
            take_screen_signals();
            return;
        }
    }
}

void run_break_handler(int status_without_handler) {
    if (break_handler != nullptr) {
        break_handler();
        return;
    }
    if (status_without_handler != 0) {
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

} // namespace

int terminal_read_bytes(unsigned char* bytes, int capacity, int wait_ms) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, wait_ms) <= 0 || (input.revents & POLLIN) == 0) {
        return 0;
    }
    const ssize_t got = read(STDIN_FILENO, bytes, static_cast<size_t>(capacity));
    return got > 0 ? static_cast<int>(got) : 0;
}

void keyboard_check_breaks() {
    if (stop_signal_seen != 0) {
        stop_signal_seen = 0;
        screen_stop();
    }
    if (quit_signal_seen != 0) {
        const int signal_number = quit_signal_seen;
        quit_signal_seen = 0;
        quit_signalled = true;
        quit_status = signal_status_base + signal_number;
        // Before the screen is taken there is no mode to end with and nothing to give back:
        // the signal's own status, as its default action gives, not a Ctrl-Break's.
        if (!screen_taken) {
            program_exit(quit_status);
        }
        run_break_handler(quit_status);
    }
    if (terminal_lost) {
        run_break_handler(signal_status_base + 1);
    }
    if (interrupt_signal_seen != 0 || break_typed) {
        interrupt_signal_seen = 0;
        break_typed = false;
        run_break_handler(0);
    }
}

bool terminal_wait_until(long long deadline_us, bool watch_keys) {
    for (;;) {
        keyboard_check_breaks();
        if (watch_keys) {
            take_keys();
            keyboard_check_breaks();
            if (type_ahead_count > 0) {
                return true;
            }
        }
        const long long now = monotonic_us();
        const long long due = screen_flush_due_us();
        if (due >= 0 && now >= due) {
            screen_flush();
            continue;
        }
        if (now >= deadline_us) {
            return false;
        }
        long long wake = deadline_us;
        if (due >= 0 && due < wake) {
            wake = due;
        }
        // Keys are looked at only when asked for; a plain pause just sleeps.
        const bool watch_input = watch_keys && screen_taken && !terminal_lost;
        if (!wait_for_input(wake - now, watch_input)) {
            terminal_lost = true;
        }
    }
}

int keyboard_read() {
    keyboard_run_query_hook();
    keyboard_check_breaks();
    if (!screen_taken) {
        // Before the screen is ours there is no key to read: the ordinary input flow gives one
        // byte, and its end counts as Escape.
        unsigned char byte = 0;
        for (;;) {
            const ssize_t n = read(STDIN_FILENO, &byte, 1);
            if (n < 0 && errno == EINTR) {
                keyboard_check_breaks();
                continue;
            }
            return n == 1 ? byte : 27;
        }
    }
    for (;;) {
        take_keys();
        keyboard_check_breaks();
        if (type_ahead_count > 0) {
            return pop_byte();
        }
        // What is drawn goes out while the key is awaited, no sooner than its update is due.
        long long due = screen_flush_due_us();
        if (due >= 0 && monotonic_us() >= due) {
            screen_flush();
            due = screen_flush_due_us(); // what is due next (an update may want one more)
        }
        if (quit_signalled) {
            // Asked to quit: the break handler again, which now ends the program.
            run_break_handler(quit_status);
        }
        if (terminal_lost || quit_signalled) {
            return 27; // the break handler came back: nobody is there to press a key
        }
        long long timeout_us = -1;
        if (due >= 0) {
            const long long left = due - monotonic_us();
            timeout_us = left > 0 ? left : 0;
        }
        if (!wait_for_input(timeout_us, true)) {
            terminal_lost = true;
        }
    }
}

int keyboard_pending() {
    keyboard_run_query_hook();
    keyboard_check_breaks();
    if (!screen_taken) {
        return 0;
    }
    screen_flush_if_due();
    take_keys();
    keyboard_check_breaks();
    return type_ahead_count > 0 ? 1 : 0;
}

int keyboard_wait_polls(int count) {
    if (count <= 0) {
        return 0;
    }
    const long long wait_us = count * poll_us;
    if (!screen_taken) {
        terminal_wait_until(monotonic_us() + wait_us, false);
        return count;
    }
    return terminal_wait_until(monotonic_us() + wait_us, true) ? 1 : count;
}

void keyboard_flush() {
    keyboard_run_query_hook();
    keyboard_check_breaks();
    take_keys();
    keyboard_check_breaks();
    type_ahead_count = 0;
}

void keyboard_set_break_handler(void (*handler)()) {
    break_handler = handler;
}

void keyboard_set_query_hook(void (*hook)()) {
    query_hook = hook;
}

void keyboard_run_query_hook() {
    if (query_hook != nullptr) {
        query_hook();
    }
}
