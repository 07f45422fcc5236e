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
