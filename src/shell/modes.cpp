#include "shell/modes.h"

#include "console/output.h"
#include "console/shapes.h"
#include "platform/files.h"
#include "shell/data_files.h"

#include <cstring>

int ui_mode = 11;
int attr_frame = 0x3E;
int attr_select = 0x3B;
int attr_text = 0x30;
int attr_key = 0x3A;
int attr_alert = 0xBA;
char config_letters[4] = {};

namespace {

struct Palette {
    int frame, select, text, key, alert;
};

constexpr Palette colour_palette = {0x3E, 0x0B, 0x30, 0x3A, 0xBA};
constexpr Palette monochrome_palette = {0x7F, 0x0F, 0x70, 0x7F, 0xFF};
constexpr Palette lcd_palette = {lcd_frame_attribute, 0x0F, 0x70, 0x70, 0xF0};

// The temporary file that a new configuration is written to before it replaces the old one.
constexpr char config_file_name[] = "KORVANE.CFG";
constexpr char config_temporary_name[] = "KORVANE.CF$";

void use_palette(const Palette& palette) {
    attr_frame = palette.frame;
    attr_select = palette.select;
    attr_text = palette.text;
    attr_key = palette.key;
    attr_alert = palette.alert;
}

} // namespace

void reset_modes_state() {
    ui_mode = 11;
    use_palette({0x3E, 0x3B, 0x30, 0x3A, 0xBA});
    std::memset(config_letters, 0, sizeof config_letters);
}

bool sound_mode() {
    return ui_mode == 1 || ui_mode == 11;
}

void toggle_sound() {
    switch (ui_mode) {
    case 0:
        ui_mode = 1;
        break;
    case 1:
        ui_mode = 0;
        break;
    case 10:
        ui_mode = 11;
        break;
    case 11:
        ui_mode = 10;
        break;
    default:
        break;
    }
}

void toggle_colour() {
    switch (ui_mode) {
    case 0:
        ui_mode = 10;
        break;
    case 10:
        ui_mode = 0;
        break;
    case 1:
        ui_mode = 11;
        break;
    case 11:
        ui_mode = 1;
        break;
    default:
        break;
    }
}

void apply_palette() {
    if (ui_mode == 0 || ui_mode == 1) {
        use_palette(monochrome_palette);
    } else if (ui_mode == 10 || ui_mode == 11) {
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

void read_config() {
    if (load_text_file(config_file_name, 0) == 1) {
        config_letters[0] = ' ';
        config_letters[1] = 0;
    }
    const char first = config_letters[0];
    const char second = config_letters[1];
    if (first == 'N' && second == 'C') {
        ui_mode = 0;
    } else if (first == 'N' && second == 0) {
        ui_mode = 1;
    } else if (first == 'C' && second == 0) {
        ui_mode = 10;
    } else if (first == ' ' && second == 0) {
        ui_mode = 11;
    }
}

// A quit must never leave the configuration half written: the letters go whole into a
// temporary file, which then replaces KORVANE.CFG in one step.
void write_config() {
    const char* letters = nullptr;
    switch (ui_mode) {
    case 0:
        letters = "NC";
        break;
    case 1:
        letters = "N";
        break;
    case 10:
        letters = "C";
        break;
    case 11:
        letters = " ";
        break;
    default:
        break;
    }
    if (letters != nullptr) {
        std::strcpy(config_letters, letters);
    }
    show_patience();
    if (write_text_file(config_letters, config_temporary_name, "w") != 0) {
        file_remove(config_temporary_name);
        return;
    }
    if (file_replace(config_temporary_name, config_file_name) != 0) {
        file_remove(config_temporary_name);
        show_writing_problems();
    }
}
