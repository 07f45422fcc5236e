// Inside the CUPS printer backend: the pieces that do not talk to the server.
#pragma once

#include "platform/printer.h"

// Status bytes for what a destination reports; only printer_ready (idle) counts as ready.
constexpr int printer_busy = 0x10;          // processing a job
constexpr int printer_not_selected = 0x80;  // stopped, paused or off line
constexpr int printer_error = 0x98;         // an error reason
constexpr int printer_not_accepting = 0x88; // rejects jobs
constexpr int printer_absent = 0x09;        // no destination, or no server at all

// The status byte from the destination's printer-is-accepting-jobs, printer-state and
// printer-state-reasons (each may be null).
int status_from_attributes(const char* accepting, const char* state, const char* reasons);
// The UTF-8 form of one code page 437 byte as it goes into the job: control characters as
// themselves, CR dropped (line ends become plain LF). Writes up to 3 bytes; returns the count.
int printed_utf8(int byte, char* out);
