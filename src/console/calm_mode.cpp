#include "console/calm_mode.h"

namespace {

struct CalmMode {
    bool calm_mode;    // this run
    CalmChoice choice; // the pupil's, which KORVANE.CLM keeps
};

CalmMode calm = {false, calm_unchosen};

} // namespace

bool calm_mode() {
    return calm.calm_mode;
}

void choose_calm_mode(bool chosen) {
    calm = {chosen, chosen ? calm_chosen : calm_left};
}

void use_calm_mode_for_this_run() {
    calm.calm_mode = true;
}

CalmChoice calm_mode_choice() {
    return calm.choice;
}

void reset_calm_mode_state() {
    calm = {false, calm_unchosen};
}
