// Start of the platform layer: called first thing by the program, before any other service.
#pragma once

void platform_start();
// Start of the platform layer for a command-line tool that never takes the screen over: the
// character set and the language of the system's messages; signals keep their usual actions.
void platform_start_tool();
