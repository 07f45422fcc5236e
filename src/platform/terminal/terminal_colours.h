// The terminal's colours: how it shows the sixteen VGA colours, from its description and its
// surroundings, and, where those cannot be trusted, from what the terminal answers when asked
// (a palette entry set, then read back). The palette entries the program sets are given back,
// and only those.
#pragma once

#include "platform/terminal/colour_map.h"

// From the description just set up and the environment: the depth to start with. Where the
// palette must be tried, the questions wait for the first update (colours_enter).
void colours_set_up(const char* term_name);
ColourDepth colours_depth();
// The colour strings for the cell writer, taking colour_number's numbers.
const char* colours_foreground();
const char* colours_background();

// Into the cell writer: the palette entries set where the depth uses them, followed the first
// time by the questions.
void colours_enter();
// Into the cell writer: the palette entries set given back (nothing where none is set).
void colours_leave();
// The same bytes as colours_leave, for a fatal signal: appended to bytes[count..capacity).
// Returns the new count.
int colours_restore_bytes(char* bytes, int count, int capacity);

// An answer of the terminal's, whole, from the key reader: those to the questions are acted on,
// any other (one that comes again, or late) is dropped.
void colours_take_answer(const unsigned char* bytes, int length);
// Called as each update starts: the answers' time runs from the update that asks; once it is
// over without an answer, the colours that need none are taken.
void colours_update(long long now_us);
// When colours_update has something to do; -1 when no answer is awaited.
long long colours_due_us();
// Before the terminal is given back: the answers still on their way are read (for what is left
// of their time), so that the shell never gets them as typed input.
void colours_drain_answers();
