#include "platform/platform.h"

#include "platform/terminal/terminal_signals.h"

#include <clocale>

void platform_start() {
    // Only the character set matters (glyphs out, typed bytes in): the other categories, each a
    // file to read where the system keeps no locale archive, would be loaded for nothing.
    std::setlocale(LC_CTYPE, "");
    signals_install();
}

void platform_start_tool() {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
}
