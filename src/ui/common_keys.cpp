#include "ui/common_keys.h"

#include "console/display_mode.h"
#include "ui/quit.h"

CommonKey handle_common_key(Key key, bool f5_leaves) {
    if (key.is_scan(scan_f2)) {
        toggle_sound();
        keep_mode_change();
        return CommonKey::handled;
    }
    if (key.is_scan(scan_ctrl_end)) {
        quit_program();
    }
    if (f5_leaves && key.is_scan(scan_f5)) {
        return CommonKey::leave;
    }
    return CommonKey::none;
}
