// Tones, pauses, key polling and the program's random numbers.
#pragma once

// Scales tones and pauses, 0-10; changed on the main menu, not saved.
extern int pause_factor;

int wait_polls_or_key(int count);
void tone(int frequency, int duration);
void buzz();
void key_click(int duration);
// The program's own generator: the same sequence on every machine.
void seed_random(unsigned seed);
int random_below(int n);
void reset_sounds_state();
