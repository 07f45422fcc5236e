// Speaker service: a square wave at a frequency until stopped.
#pragma once

void speaker_start(int frequency);
void speaker_stop();
