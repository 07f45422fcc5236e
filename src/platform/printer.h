// Printer service for printer 0.
#pragma once

// Status byte (bit 7 not busy, 6 acknowledge, 5 out of paper, 4 selected, 3 I/O error,
// 0 time-out); only printer_ready lets a printout start.
constexpr int printer_ready = 0x90; // not busy, selected
int printer_status();
// Sends one byte of the current printout; the first byte of a printout opens it.
void printer_send(int byte);
// The printout is complete: what was sent is printed.
void printer_finish();
// The printout is cancelled: nothing of it is printed.
void printer_cancel();
