#include "console/calm_mode.h"

namespace {

struct CalmMode {
    bool calm_mode; // this run
    bool chosen;    // the pupil's choice, which KORVANE.CLM keeps
};

CalmMode calm = {false, false};

} // namespace

bool calm_mode() {
    return calm.calm_mode;
}

void choose_calm_mode(bool chosen) {
    calm = {chosen, chosen};
}

void use_calm_mode_for_this_run() {
    calm.calm_mode = true;
}

bool calm_mode_to_save() {
    return calm.chosen;
}

void reset_calm_mode_state() {
    calm = {false, false};
}
