// Tones, the buzz and the key click, in the display mode's sound or as pauses of the same length.
#pragma once

// Scales tones and pauses, 0-10; changed on the main menu, not saved.
constexpr int start_pause_factor = 5;
int pause_factor();
void set_pause_factor(int factor);

void tone(int frequency, int duration);
void buzz();
void key_click(int duration);
// A key click runs on while the screen answers its key: whatever waits next (a key read, a
// pause, another sound) first waits out its rest with this.
void finish_key_click();
// A key is waiting already (an extended key's scan code): the running click gives way to it at
// the first look, sounding or silent.
void cut_key_click();
void reset_sounds_state();
