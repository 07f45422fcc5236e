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

// A quit must never leave the configuration half written: the files service's mode "w" puts
// the letters whole into a temporary file, which then replaces KORVANE.CFG in one step.
void write_config() {
    const char* letters = nullptr;
    switch (mode_to_save()) {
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
    write_text_file(config_letters, config_file_name, "w", config_folder);
}
