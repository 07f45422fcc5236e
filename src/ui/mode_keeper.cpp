/*
 * Holds one process-wide callback, run after each mode change once installed.
 */
#include "ui/mode_keeper.h"

namespace {

void (*mode_keeper)() = nullptr;

} // namespace

void install_mode_keeper(void (*keep)()) {
    mode_keeper = keep;
}

void keep_mode_change() {
    if (mode_keeper != nullptr) {
        mode_keeper();
    }
}
