// The terminal backend's audio device: opened once at start-up, before the screen is taken
// over, and closed at exit. Without a device the program runs silently.
#pragma once

void speaker_open();
void speaker_close();
