#include "platform/terminal/terminal_signals.h"

#include <cstring>
#include <unistd.h>

volatile std::sig_atomic_t interrupt_signal_seen = 0;
volatile std::sig_atomic_t quit_signal_seen = 0;

namespace {

constexpr int restore_capacity = 512;
char restore_bytes[restore_capacity];
int restore_count = 0;
termios restore_modes;
volatile std::sig_atomic_t restore_armed = 0;

constexpr int fatal_signals[] = {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};

void note_interrupt(int) {
    interrupt_signal_seen = 1;
}

void note_quit(int signal_number) {
    quit_signal_seen = signal_number;
}

// Gives the terminal back and lets the signal take its default course (the handler was
// installed with SA_RESETHAND, so raising the signal again ends the program once this
// returns).
void restore_and_die(int signal_number) {
    if (restore_armed) {
        restore_armed = 0;
        int written = 0;
        while (written < restore_count) {
            const ssize_t n = write(STDOUT_FILENO, restore_bytes + written,
                                    static_cast<size_t>(restore_count - written));
            if (n <= 0) {
                break;
            }
            written += static_cast<int>(n);
        }
        tcsetattr(STDIN_FILENO, TCSADRAIN, &restore_modes);
    }
    raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

} // namespace

void signals_install() {
    // No SA_RESTART: a signal must end a blocking wait so that it is acted on at once.
    install(SIGTERM, note_quit, 0);
    install(SIGHUP, note_quit, 0);
    install(SIGINT, SIG_DFL, 0);
    for (const int signal_number : fatal_signals) {
        install(signal_number, restore_and_die, SA_RESETHAND);
    }
}

void signals_take_interrupt() {
    install(SIGINT, note_interrupt, 0);
}

void signals_release_interrupt() {
    install(SIGINT, SIG_DFL, 0);
}

void signals_arm_restore(const termios* modes, const char* bytes, int count) {
    restore_armed = 0;
    restore_modes = *modes;
    restore_count = count < restore_capacity ? count : restore_capacity;
    std::memcpy(restore_bytes, bytes, static_cast<size_t>(restore_count));
    restore_armed = 1;
}

void signals_disarm_restore() {
    restore_armed = 0;
}
