#include "shell/configuration.h"

#include "console/display_mode.h"
#include "console/output.h"
#include "console/shapes.h"
#include "platform/files.h"
#include "ui/data_files.h"

#include <cstring>

namespace {

constexpr char config_file_name[] = "KORVANE.CFG";

} // namespace

void read_config() {
    if (load_text_file(config_file_name, load_config) == load_missing) {
        config_letters[0] = ' ';
        config_letters[1] = 0;
    }
    const char first = config_letters[0];
    const char second = config_letters[1];
    if (first == 'N' && second == 'C') {
        ui_mode = mode_monochrome_quiet;
    } else if (first == 'N' && second == 0) {
        ui_mode = mode_monochrome_sound;
    } else if (first == 'C' && second == 0) {
        ui_mode = mode_colour_quiet;
    } else if (first == ' ' && second == 0) {
        ui_mode = mode_colour_sound;
    }
}

void remove_config_leftovers() {
    file_remove_leftovers(config_file_name, config_folder);
}

// A quit must never leave the configuration half written: the files service's mode "w" puts
// the letters whole into a temporary file, which then replaces KORVANE.CFG in one step.
void write_config() {
    const char* letters = nullptr;
    switch (mode_to_save()) {
    case mode_monochrome_quiet:
        letters = "NC";
        break;
    case mode_monochrome_sound:
        letters = "N";
        break;
    case mode_colour_quiet:
        letters = "C";
        break;
    case mode_colour_sound:
        letters = " ";
        break;
    default:
        break;
    }
    if (letters != nullptr) {
        std::strcpy(config_letters, letters);
    }
    show_patience();
    write_text_file(config_letters, config_file_name, "w", config_folder);
}
