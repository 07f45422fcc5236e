// Signal handlers: taken for every signal that would end the program, given back as they were.
#include "platform/terminal/terminal_signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

void users_handler(int) {}

using Handler = void (*)(int);

Handler handler_of(int signal_number) {
    struct sigaction action = {};
    sigaction(signal_number, nullptr, &action);
    return action.sa_handler;
}

void set_handler(int signal_number, Handler handler) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

TEST(Signals, TakenOnTheirOwnStackAndPutBackAsTheyWere) {
    set_handler(SIGUSR1, users_handler);
    set_handler(SIGPIPE, SIG_IGN);
    set_handler(SIGALRM, SIG_DFL);
    signals_install();
    for (const int signal_number : {SIGUSR1, SIGALRM, SIGSYS, SIGRTMIN}) {
        struct sigaction action = {};
        sigaction(signal_number, nullptr, &action);
        EXPECT_NE(action.sa_handler, SIG_DFL) << signal_number;
        EXPECT_NE(action.sa_handler, users_handler) << signal_number;
        EXPECT_TRUE(action.sa_flags & SA_ONSTACK) << signal_number;
    }
    // Ignored by the user's environment: stays ignored.
    EXPECT_EQ(handler_of(SIGPIPE), SIG_IGN);

    signals_put_back();
    EXPECT_EQ(handler_of(SIGUSR1), users_handler);
    EXPECT_EQ(handler_of(SIGALRM), SIG_DFL);
    EXPECT_EQ(handler_of(SIGPIPE), SIG_IGN);
    EXPECT_EQ(handler_of(SIGTERM), SIG_DFL);
}

} // namespace
