// Keyboard service. Keys arrive as DOS codes: an ordinary key as its code page 437 byte, an
// extended key as 0 followed by its scan code (two reads). Ctrl-C is Ctrl-Break: seen during
// any keyboard query, it runs the installed break handler, which does not return.
#pragma once

// Blocks until a key byte is available and returns it, without echo.
int keyboard_read();
// One poll: non-zero when a key is waiting (it stays waiting).
int keyboard_pending();
// Waits at most count polls of 200 microseconds each; returns non-zero as soon as a key is
// waiting, else count. A count of 0 returns 0 at once.
int keyboard_wait_polls(int count);
// Empties the type-ahead.
void keyboard_flush();
void keyboard_set_break_handler(void (*handler)());
