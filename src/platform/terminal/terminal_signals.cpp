#include "platform/terminal/terminal_signals.h"

#include "platform/files.h"

#include <cstring>
#include <pthread.h>
#include <unistd.h>

volatile std::sig_atomic_t interrupt_signal_seen = 0;
volatile std::sig_atomic_t quit_signal_seen = 0;
volatile std::sig_atomic_t continue_signal_seen = 0;
volatile std::sig_atomic_t resize_signal_seen = 0;
volatile std::sig_atomic_t stop_signal_seen = 0;

namespace {

constexpr int restore_capacity = 512;
char restore_bytes[restore_capacity];
int restore_count = 0;
termios restore_modes;
volatile std::sig_atomic_t restore_armed = 0;

// Every signal whose default action ends the program, besides the two that quit in the orderly
// way (SIGTERM, SIGHUP) and SIGINT (a Ctrl-Break); the real-time signals are added at run time.
constexpr int fatal_signals[] = {
    SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

// What each signal did before the program changed it, given back with the terminal.
struct sigaction previous_actions[NSIG];
bool previous_saved[NSIG];

// The fatal handler runs on a stack of its own, so that a stack overflow still gives the
// terminal back.
constexpr size_t alternate_stack_size = 64 * 1024;
alignas(16) char alternate_stack[alternate_stack_size];

// The program's thread, whose waits a signal must end. Another thread (the audio keeper keeps
// the program's signal mask, so that what it starts can be stopped) passes a signal that lands
// on it on to the program's thread.
pthread_t program_thread;
volatile std::sig_atomic_t program_thread_known = 0;

void pass_on(int signal_number) {
    if (program_thread_known && !pthread_equal(pthread_self(), program_thread)) {
        pthread_kill(program_thread, signal_number);
    }
}

void note_interrupt(int signal_number) {
    interrupt_signal_seen = 1;
    pass_on(signal_number);
}

void note_quit(int signal_number) {
    quit_signal_seen = signal_number;
    pass_on(signal_number);
}

void note_continue(int signal_number) {
    continue_signal_seen = 1;
    pass_on(signal_number);
}

void note_resize(int signal_number) {
    resize_signal_seen = 1;
    pass_on(signal_number);
}

void note_stop(int signal_number) {
    stop_signal_seen = 1;
    pass_on(signal_number);
}

// Undoes the writes under way, gives the terminal back and lets the signal take its default course
// (the handler was installed with SA_RESETHAND, so raising the signal again ends the program once
// this returns).
void restore_and_die(int signal_number) {
    files_undo_unfinished();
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

bool ignored_before(int signal_number) {
    return previous_actions[signal_number].sa_handler == SIG_IGN &&
           !(previous_actions[signal_number].sa_flags & SA_SIGINFO);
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
    if (previous_saved[signal_number]) {
        if (!ignored_before(signal_number)) {
            sigaction(signal_number, &action, nullptr);
        }
        return;
    }
    // Set and read back in one call (some fifty signals at every start); an ignored one is
    // put back at once.
    if (sigaction(signal_number, &action, &previous_actions[signal_number]) != 0) {
        return;
    }
    previous_saved[signal_number] = true;
    if (ignored_before(signal_number)) {
        sigaction(signal_number, &previous_actions[signal_number], nullptr);
    }
}

void put_back(int signal_number) {
    if (signal_number > 0 && signal_number < NSIG && previous_saved[signal_number]) {
        sigaction(signal_number, &previous_actions[signal_number], nullptr);
    }
}

} // namespace

void signals_install() {
    program_thread = pthread_self();
    program_thread_known = 1;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = alternate_stack;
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
    restore_armed = 0;
    restore_modes = *modes;
    restore_count = count < restore_capacity ? count : restore_capacity;
    std::memcpy(restore_bytes, bytes, static_cast<size_t>(restore_count));
    restore_armed = 1;
}

void signals_disarm_restore() {
    restore_armed = 0;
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
