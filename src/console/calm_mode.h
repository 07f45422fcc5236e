// Calm mode: nothing on the screen changes while the pupil does nothing, for a pupil whom
// motion distracts or whose screen reader would speak every change. No idle banner, no names
// flying by in the shuffle, the zoom's last frame only, and (the start-up tells the video
// service) nothing blinks; tones, pauses, texts and keys are as in every other mode.
#pragma once

bool calm_mode();

// What the pupil said of calm mode, now or in an earlier run: nothing, chosen, or left.
enum CalmChoice { calm_unchosen, calm_chosen, calm_left };

// The pupil's choice (the command line, or the one saved last time): this run, and saved.
void choose_calm_mode(bool calm);
// Calm for this run only, because the system asks for little motion or a screen reader reads
// the screen; the saved choice stays.
void use_calm_mode_for_this_run();
// What KORVANE.CLM is to hold.
CalmChoice calm_mode_choice();
void reset_calm_mode_state();
