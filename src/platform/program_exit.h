// Exit service: ends the program with a status; the screen has been given back first.
#pragma once

[[noreturn]] void program_exit(int status);

// True where the program can be ended without program_exit ever running (the page closed or
// reloaded in the browser): whatever must outlive the run is then kept as soon as it changes.
bool exit_can_be_skipped();
