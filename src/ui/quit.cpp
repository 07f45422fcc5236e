#include "ui/quit.h"

#include "console/display_mode.h"
#include "platform/program_exit.h"

namespace {

void (*installed_quit)() = nullptr;

} // namespace

void install_quit_program(void (*quit)()) {
    installed_quit = quit;
}

void quit_program() {
    if (installed_quit != nullptr) {
        installed_quit();
    }
    // The installed exit does not return; without one the mode is still the status.
    program_exit(ui_mode());
}
