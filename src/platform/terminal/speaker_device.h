// The terminal backend's audio device: opened once at start-up, before the screen is taken
// over, and closed at exit. Without a device the program runs silently.
#pragma once

// Opens the system's default audio output (SDL_AUDIODRIVER chooses the driver). Whatever the
// audio libraries print meanwhile is dropped, and nothing of theirs reaches the screen later.
void speaker_open();
void speaker_close();
// True between a successful open and the close: tones are heard.
bool speaker_audible();
// Samples handed to the device since it was opened: the device's own clock, for measuring.
long long speaker_samples_played();
