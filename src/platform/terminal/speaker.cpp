#include "platform/speaker.h"
#include "platform/terminal/speaker_device.h"

// Silent until the audio device is wired in.
void speaker_open() {}
void speaker_close() {}
void speaker_start(int) {}
void speaker_stop() {}
