#include "console/calm_mode.h"

bool calm_mode = false;

namespace {

bool calm_chosen = false;

} // namespace

void choose_calm_mode(bool calm) {
    calm_chosen = calm;
    calm_mode = calm;
}

void use_calm_mode_for_this_run() {
    calm_mode = true;
}

bool calm_mode_to_save() {
    return calm_chosen;
}

void reset_calm_mode_state() {
    calm_mode = false;
    calm_chosen = false;
}
