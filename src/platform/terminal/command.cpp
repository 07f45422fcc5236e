#include "platform/command.h"

#include "platform/terminal/terminal_screen.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

// The system's memory report, started directly (no shell) in the ordinary terminal state.
void run_memory_report() {
    screen_suspend();
    const pid_t child = fork();
    if (child == 0) {
        char name[] = "free";
        char* arguments[] = {name, nullptr};
        execvp(name, arguments);
        _exit(127);
    }
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    screen_resume();
}
