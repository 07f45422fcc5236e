#include "platform/platform.h"

#include "platform/terminal/speaker_device.h"
#include "platform/terminal/terminal_signals.h"

#include <clocale>

void platform_start() {
    std::setlocale(LC_ALL, "");
    // The audio device first: its start-up messages go to the standard error while the
    // terminal is still the user's, and its signal handlers (if any) are replaced by ours.
    speaker_open();
    signals_install();
}
