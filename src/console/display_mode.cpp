#include "console/display_mode.h"

#include "console/shapes.h"

int ui_mode = mode_colour_sound;
int attr_frame = 0x3E;
int attr_select = 0x3B;
int attr_text = 0x30;
int attr_key = 0x3A;
int attr_alert = 0xBA;

namespace {

struct Palette {
    int frame, select, text, key, alert;
};

constexpr Palette colour_palette = {0x3E, 0x0B, 0x30, 0x3A, 0xBA};
constexpr Palette monochrome_palette = {0x7F, 0x0F, 0x70, 0x7F, 0xFF};
constexpr Palette lcd_palette = {lcd_frame_attribute, 0x0F, 0x70, 0x70, 0xF0};

// 10 while the run shows in monochrome only because the environment asked for it: what
// the saved mode adds back to ui_mode.
int display_not_saved = 0;

void use_palette(const Palette& palette) {
    attr_frame = palette.frame;
    attr_select = palette.select;
    attr_text = palette.text;
    attr_key = palette.key;
    attr_alert = palette.alert;
}

} // namespace

void reset_display_mode_state() {
    ui_mode = mode_colour_sound;
    use_palette({0x3E, 0x3B, 0x30, 0x3A, 0xBA});
    display_not_saved = 0;
}

bool sound_mode() {
    return ui_mode == mode_monochrome_sound || ui_mode == mode_colour_sound;
}

bool colour_mode() {
    return ui_mode == mode_colour_quiet || ui_mode == mode_colour_sound;
}

void toggle_sound() {
    switch (ui_mode) {
    case mode_monochrome_quiet:
        ui_mode = mode_monochrome_sound;
        break;
    case mode_monochrome_sound:
        ui_mode = mode_monochrome_quiet;
        break;
    case mode_colour_quiet:
        ui_mode = mode_colour_sound;
        break;
    case mode_colour_sound:
        ui_mode = mode_colour_quiet;
        break;
    default:
        break;
    }
}

void toggle_colour() {
    // The user's own choice of display is saved, whatever the environment asked for.
    display_not_saved = 0;
    switch (ui_mode) {
    case mode_monochrome_quiet:
        ui_mode = mode_colour_quiet;
        break;
    case mode_colour_quiet:
        ui_mode = mode_monochrome_quiet;
        break;
    case mode_monochrome_sound:
        ui_mode = mode_colour_sound;
        break;
    case mode_colour_sound:
        ui_mode = mode_monochrome_sound;
        break;
    default:
        break;
    }
}

void apply_palette() {
    if (ui_mode == mode_monochrome_quiet || ui_mode == mode_monochrome_sound) {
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
    if (attr_frame == lcd_frame_attribute) {
        toggle_colour();
        apply_palette();
    } else {
        apply_lcd_palette();
    }
}

void use_monochrome_for_this_run() {
    if (colour_mode()) {
        ui_mode -= colour_mode_offset;
        display_not_saved = colour_mode_offset;
    }
}

int mode_to_save() {
    return ui_mode + display_not_saved;
}
