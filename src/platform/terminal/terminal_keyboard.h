// What the keyboard service (keyboard.cpp) does for the backend's other rooms: the terminal's
// keys set up at take-over, the wait that sends screen updates and acts on signals, and the
// terminal's input for the key reader.
#pragma once

#include "platform/terminal/key_reader.h"

// The terminal's keys from now on (its description loaded): the key reader started afresh with
// the user's escape delay and its answers going to answers, the description's keys bound, typed
// characters read as UTF-8 or not, and, with pointer, the starts of the mouse reports bound.
// True when the mouse reports can be read.
bool keyboard_take_terminal(AnswerSink answers, bool utf8, bool pointer);
// Waits until the deadline on the monotonic clock, sending screen updates as they fall due,
// reading keys into the type-ahead as they come and acting on signals. With watch_keys, returns
// true as soon as a key is waiting.
bool keyboard_wait_until(long long deadline_us, bool watch_keys);
// Reads the terminal's input until done() or the deadline, for its answers: the keys in it are
// dropped (the terminal is being given back).
void keyboard_read_answers(long long deadline_us, bool (*done)());
