#include "console/display_mode.h"

#include "console/shapes.h"

namespace {

struct Palette {
    int attr_frame, attr_select, attr_text, attr_key, attr_alert;
};

constexpr Palette colour_palette = {0x3E, 0x0B, 0x30, 0x3A, 0xBA};
constexpr Palette monochrome_palette = {0x7F, 0x0F, 0x70, 0x7F, 0xFF};
constexpr Palette lcd_palette = {lcd_frame_attribute, 0x0F, 0x70, 0x70, 0xF0};

struct DisplayMode {
    int ui_mode;
    Palette palette;
    // 10 while the run shows in monochrome only because the environment asked for it: what
    // the saved mode adds back to ui_mode.
    int display_not_saved;
};

constexpr DisplayMode start_display_mode = {mode_colour_sound, {0x3E, 0x3B, 0x30, 0x3A, 0xBA}, 0};

DisplayMode display = start_display_mode;

void (*mode_keeper)() = nullptr;

void use_palette(const Palette& palette) {
    display.palette = palette;
}

} // namespace

int ui_mode() {
    return display.ui_mode;
}

void set_ui_mode(int mode) {
    display.ui_mode = mode;
}

int attr_frame() {
    return display.palette.attr_frame;
}

int attr_select() {
    return display.palette.attr_select;
}

int attr_text() {
    return display.palette.attr_text;
}

int attr_key() {
    return display.palette.attr_key;
}

int attr_alert() {
    return display.palette.attr_alert;
}

void reset_display_mode_state() {
    display = start_display_mode;
}

bool sound_mode() {
    return display.ui_mode == mode_monochrome_sound || display.ui_mode == mode_colour_sound;
}

bool colour_mode() {
    return display.ui_mode == mode_colour_quiet || display.ui_mode == mode_colour_sound;
}

void toggle_sound() {
    switch (display.ui_mode) {
    case mode_monochrome_quiet:
        display.ui_mode = mode_monochrome_sound;
        break;
    case mode_monochrome_sound:
        display.ui_mode = mode_monochrome_quiet;
        break;
    case mode_colour_quiet:
        display.ui_mode = mode_colour_sound;
        break;
    case mode_colour_sound:
        display.ui_mode = mode_colour_quiet;
        break;
    default:
        break;
    }
}

void toggle_colour() {
    // The user's own choice of display is saved, whatever the environment asked for.
    display.display_not_saved = 0;
    switch (display.ui_mode) {
    case mode_monochrome_quiet:
        display.ui_mode = mode_colour_quiet;
        break;
    case mode_colour_quiet:
        display.ui_mode = mode_monochrome_quiet;
        break;
    case mode_monochrome_sound:
        display.ui_mode = mode_colour_sound;
        break;
    case mode_colour_sound:
        display.ui_mode = mode_monochrome_sound;
        break;
    default:
        break;
    }
}

void apply_palette() {
    if (display.ui_mode == mode_monochrome_quiet || display.ui_mode == mode_monochrome_sound) {
        use_palette(monochrome_palette);
    } else if (colour_mode()) {
        use_palette(colour_palette);
    }
    draw_backdrop();
}

void apply_lcd_palette() {
    use_palette(lcd_palette);
    draw_backdrop();
}

void cycle_lcd_palette() {
    if (display.palette.attr_frame == lcd_frame_attribute) {
        toggle_colour();
        apply_palette();
    } else {
        apply_lcd_palette();
    }
}

void install_mode_keeper(void (*keep)()) {
    mode_keeper = keep;
}

void keep_mode_change() {
    if (mode_keeper != nullptr) {
        mode_keeper();
    }
}

void use_monochrome_for_this_run() {
    if (colour_mode()) {
        display.ui_mode -= colour_mode_offset;
        display.display_not_saved = colour_mode_offset;
    }
}

int mode_to_save() {
    return display.ui_mode + display.display_not_saved;
}
