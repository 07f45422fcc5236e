// Calm mode: nothing on the screen changes while the pupil does nothing, for a pupil whom
// motion distracts or whose screen reader would speak every change. No idle banner, no names
// flying by in the shuffle, the zoom's last frame only, and (the start-up tells the video
// service) nothing blinks; tones, pauses, texts and keys are as in every other mode.
#pragma once

bool calm_mode();

// The pupil's choice (the command line, or the one saved last time): this run, and saved.
void choose_calm_mode(bool calm);
// Calm for this run only, because the system asks for little motion; the saved choice stays.
void use_calm_mode_for_this_run();
// What KORVANE.CLM is to hold.
bool calm_mode_to_save();
void reset_calm_mode_state();
