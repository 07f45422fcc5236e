// The one orderly exit, reachable from every key loop (Ctrl+End). The start-up installs what it
// does (the configuration, the user's screen, the thank-you line), which lives above the screens.
#pragma once

void install_quit_program(void (*quit)());
[[noreturn]] void quit_program();
