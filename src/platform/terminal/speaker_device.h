// The terminal backend's audio device: opened on the first tone by a thread of its own (or at
// once by speaker_open), closed after a silence and at exit. Without a device, or without the
// audio library, the program runs silently.
#pragma once

// Opens the system's default audio output now (SDL_AUDIODRIVER chooses the driver). Nothing
// the audio libraries print reaches the screen.
void speaker_open();
void speaker_close();
// True while a device is open: tones are heard.
bool speaker_audible();
// Samples handed to the device since it was last opened: the device's own clock, for measuring.
long long speaker_samples_played();
// A stop takes effect here, where the program's thread waits (or runs another program), unless
// a tone has started since: one tone straight after another (the sixty of a buzz) is never cut
// by a moment of silence, whenever the device looks.
void speaker_settle();
