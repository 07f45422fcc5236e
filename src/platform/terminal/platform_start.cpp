#include "platform/platform.h"

#include "platform/terminal/terminal_signals.h"

#include <clocale>

void platform_start() {
    std::setlocale(LC_ALL, "");
    signals_install();
}
