// The keyboard service's half that every backend keeps alike: the type-ahead of DOS key bytes,
// a Ctrl-Break typed into it, and the break handler and query hook that keyboard.h sets (their
// setters are here too). Each backend waits for its keys, reads and decodes them its own way,
// and puts them in here.
#pragma once

// Puts a key in: an ordinary key's byte, or extended_key(scan) as its two bytes, 0 and then
// the scan code, which go in together or not at all. A key that does not fit is dropped.
void type_ahead_put(int key);
// Whether a byte is waiting.
bool type_ahead_waiting();
// The next byte; only while one is waiting.
int type_ahead_take();
// Drops every byte waiting.
void type_ahead_clear();

// Ctrl-Break was typed: as on a PC, it empties the type-ahead, and the break waits to be taken.
void type_ahead_put_break();
// True once for each break put in since the last call.
bool type_ahead_take_break();

// Runs the break handler; false when none is set.
bool type_ahead_run_break_handler();
// Runs the query hook, when one is set.
void type_ahead_run_query_hook();

// Empty, no break waiting, no handler and no hook, as at the start (for the tests).
void type_ahead_reset();
