// F2, F3 and L change the mode; where the program may be ended without its exit, the start-up
// installs what keeps the new mode at once (the configuration file lives above the screens).
#pragma once

void install_mode_keeper(void (*keep)());
// Called once a key has changed the mode.
void keep_mode_change();
