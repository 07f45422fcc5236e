// The keys that work in every key loop: F2 switches the sound, Ctrl+End quits, and F5 leaves
// the loops that accept it. The prompts, the test selection, the line editor and the key
// scheme all hand their keys here first.
#pragma once

#include "console/keys.h"

enum class CommonKey {
    none,    // not one of them: the loop's own key
    handled, // done here (F2); the loop goes on
    leave,   // F5 in a loop that takes it: the loop's leave action
};

// Ctrl+End does not return.
CommonKey handle_common_key(Key key, bool f5_leaves);

// F2, F3 and L change the mode; where the program may be ended without its exit, the start-up
// installs what keeps the new mode at once (the configuration file lives above the screens).
void install_mode_keeper(void (*keep)());
// Called once a key has changed the mode.
void keep_mode_change();
