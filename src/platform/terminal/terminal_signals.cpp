#include "platform/terminal/terminal_signals.h"

#include "platform/files.h"

#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int restore_capacity = 512;
// The fatal handler runs on a stack of its own, so that a stack overflow still gives the
// terminal back.
constexpr size_t alternate_stack_size = 64 * 1024;

struct SignalState {
    // Set by the handlers, taken by the keyboard service.
    volatile std::sig_atomic_t interrupt_seen;
    volatile std::sig_atomic_t quit_seen; // its number
    volatile std::sig_atomic_t continue_seen;
    volatile std::sig_atomic_t resize_seen;
    volatile std::sig_atomic_t stop_seen;
    // What a fatal signal gives back.
    char restore_bytes[restore_capacity];
    int restore_count;
    termios restore_modes;
    volatile std::sig_atomic_t restore_armed;
    // What each signal did before the program changed it, given back with the terminal.
    struct sigaction previous_actions[NSIG];
    bool previous_saved[NSIG];
    alignas(16) char alternate_stack[alternate_stack_size];
    // The program's thread, whose waits a signal must end. Another thread (the audio keeper
    // keeps the program's signal mask, so that what it starts can be stopped) passes a signal
    // that lands on it on to the program's thread.
    pthread_t program_thread;
    volatile std::sig_atomic_t program_thread_known;
};

SignalState signals = {};

// Every signal whose default action ends the program, besides the two that quit in the orderly
// way (SIGTERM, SIGHUP) and SIGINT (a Ctrl-Break); the real-time signals are added at run time.
constexpr int fatal_signals[] = {
    SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

void pass_on(int signal_number) {
    if (signals.program_thread_known && !pthread_equal(pthread_self(), signals.program_thread)) {
        pthread_kill(signals.program_thread, signal_number);
    }
}

void note_interrupt(int signal_number) {
    signals.interrupt_seen = 1;
    pass_on(signal_number);
}

void note_quit(int signal_number) {
    signals.quit_seen = signal_number;
    pass_on(signal_number);
}

void note_continue(int signal_number) {
    signals.continue_seen = 1;
    pass_on(signal_number);
}

void note_resize(int signal_number) {
    signals.resize_seen = 1;
    pass_on(signal_number);
}

void note_stop(int signal_number) {
    signals.stop_seen = 1;
    pass_on(signal_number);
}

// Undoes the writes under way, gives the terminal back and lets the signal take its default course
// (the handler was installed with SA_RESETHAND, so raising the signal again ends the program once
// this returns).
void restore_and_die(int signal_number) {
    files_undo_unfinished();
    if (signals.restore_armed) {
        signals.restore_armed = 0;
        int written = 0;
        while (written < signals.restore_count) {
            const ssize_t n = write(STDOUT_FILENO, signals.restore_bytes + written,
                                    static_cast<size_t>(signals.restore_count - written));
            if (n <= 0) {
                break;
            }
            written += static_cast<int>(n);
        }
        tcsetattr(STDIN_FILENO, TCSADRAIN, &signals.restore_modes);
    }
    raise(signal_number);
}

bool ignored_before(int signal_number) {
    return signals.previous_actions[signal_number].sa_handler == SIG_IGN &&
           !(signals.previous_actions[signal_number].sa_flags & SA_SIGINFO);
}

// Sets the handler, keeping the first action it replaces. A signal the user's environment
// ignores (nohup, a shell's trap '') stays ignored.
void install(int signal_number, void (*handler)(int), int flags) {
    if (signal_number <= 0 || signal_number >= NSIG) {
        return;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    if (signals.previous_saved[signal_number]) {
        if (!ignored_before(signal_number)) {
            sigaction(signal_number, &action, nullptr);
        }
        return;
    }
    // Set and read back in one call (some fifty signals at every start); an ignored one is
    // put back at once.
    if (sigaction(signal_number, &action, &signals.previous_actions[signal_number]) != 0) {
        return;
    }
    signals.previous_saved[signal_number] = true;
    if (ignored_before(signal_number)) {
        sigaction(signal_number, &signals.previous_actions[signal_number], nullptr);
    }
}

void put_back(int signal_number) {
    if (signal_number > 0 && signal_number < NSIG && signals.previous_saved[signal_number]) {
        sigaction(signal_number, &signals.previous_actions[signal_number], nullptr);
    }
}

} // namespace

void signals_install() {
    signals.program_thread = pthread_self();
    signals.program_thread_known = 1;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = signals.alternate_stack;
    stack.ss_size = alternate_stack_size;
    sigaltstack(&stack, nullptr);
    // No SA_RESTART: a signal must end a blocking wait so that it is acted on at once.
    install(SIGTERM, note_quit, 0);
    install(SIGHUP, note_quit, 0);
    // Back from a stop, the terminal may show anything, and a shell may have put its own modes
    // back. Not restarted: a read that stopped the program in the background (SIGTTIN) would
    // wait again under the shell's line mode, and the program would never look at the flag.
    install(SIGCONT, note_continue, 0);
    // A new size only asks for a new look at the screen: a wait ends for it all the same.
    install(SIGWINCH, note_resize, SA_RESTART);
    for (const int signal_number : fatal_signals) {
        install(signal_number, restore_and_die, SA_RESETHAND | SA_ONSTACK);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        install(signal_number, restore_and_die, SA_RESETHAND | SA_ONSTACK);
    }
}

void signals_take_interrupt() {
    install(SIGINT, note_interrupt, 0);
}

void signals_release_interrupt() {
    put_back(SIGINT);
}

// A stop from outside (kill -TSTP; Ctrl-Z is a key here) waits for the terminal to be given
// back, at the next look at the keyboard or the clock; a wait ends for it. Before the screen
// is taken, and after, a stop takes its own course (a memory report's child stops with us).
void signals_take_stop() {
    install(SIGTSTP, note_stop, 0);
}

void signals_put_back() {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        put_back(signal_number);
    }
}

void signals_arm_restore(const termios* modes, const char* bytes, int count) {
    signals.restore_armed = 0;
    signals.restore_modes = *modes;
    signals.restore_count = count < restore_capacity ? count : restore_capacity;
    std::memcpy(signals.restore_bytes, bytes, static_cast<size_t>(signals.restore_count));
    signals.restore_armed = 1;
}

void signals_disarm_restore() {
    signals.restore_armed = 0;
}

void signals_stop() {
    struct sigaction own_action;
    struct sigaction default_action;
    std::memset(&default_action, 0, sizeof default_action);
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    if (sigaction(SIGTSTP, &default_action, &own_action) != 0) {
        return;
    }
    raise(SIGTSTP);
    sigaction(SIGTSTP, &own_action, nullptr);
}

namespace {

// Taken as it is read: the next look finds it again only when the signal comes again.
bool take(volatile std::sig_atomic_t* seen) {
    if (*seen == 0) {
        return false;
    }
    *seen = 0;
    return true;
}

} // namespace

bool signals_caught_interrupt() {
    return take(&signals.interrupt_seen);
}

int signals_caught_quit() {
    const int signal_number = signals.quit_seen;
    signals.quit_seen = 0;
    return signal_number;
}

bool signals_caught_continue() {
    return take(&signals.continue_seen);
}

bool signals_caught_resize() {
    return take(&signals.resize_seen);
}

bool signals_caught_stop() {
    return take(&signals.stop_seen);
}
