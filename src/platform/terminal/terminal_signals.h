// Signals: the program learns of them at its next keyboard query or wait; fatal ones give the
// terminal back at once.
#pragma once

#include <termios.h>

// What the handlers caught since the last look, each cleared as it is taken (by the keyboard
// service).
bool signals_caught_interrupt(); // SIGINT: a Ctrl-Break
int signals_caught_quit();       // SIGTERM or SIGHUP: its number (0: none)
bool signals_caught_continue();  // SIGCONT: the screen is painted anew
bool signals_caught_resize();    // SIGWINCH: the terminal's size changed
bool signals_caught_stop();      // SIGTSTP: asked to stop

// Quit signals noted, every other signal that would end the program first gives the terminal
// back (once armed), on a stack of its own.
void signals_install();
// Every signal's handler back as it was before signals_install, for when the terminal is
// given back.
void signals_put_back();
// SIGINT counts as Ctrl-Break while the screen is ours; before, it ends the program at once.
void signals_take_interrupt();
void signals_release_interrupt();
// SIGTSTP asks for the terminal to be given back before the stop while the screen is ours;
// signals_put_back gives it its own action again.
void signals_take_stop();
// What a fatal signal must give back: the terminal modes and the bytes that leave the
// full-screen state. The handler may only call write() and tcsetattr(), so both are kept
// ready here.
void signals_arm_restore(const termios* modes, const char* bytes, int count);
void signals_disarm_restore();
// Stops the program as SIGTSTP itself would have; returns once it is continued.
void signals_stop();
