#include "console/calm_mode.h"

#include "platform/video.h"

bool calm_mode = false;

namespace {

bool calm_chosen = false;

// The screen itself holds still too: what would blink is shown steady.
void set_calm_mode(bool calm) {
    calm_mode = calm;
    if (calm) {
        video_hold_still();
    }
}

} // namespace

void choose_calm_mode(bool calm) {
    calm_chosen = calm;
    set_calm_mode(calm);
}

void use_calm_mode_for_this_run() {
    set_calm_mode(true);
}

bool calm_mode_to_save() {
    return calm_chosen;
}

void reset_calm_mode_state() {
    calm_mode = false;
    calm_chosen = false;
}
