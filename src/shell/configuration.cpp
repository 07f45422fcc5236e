#include "shell/configuration.h"

#include "console/calm_mode.h"
#include "console/display_mode.h"
#include "console/output.h"
#include "console/shapes.h"
#include "platform/files.h"
#include "ui/class_settings.h"
#include "ui/data_files.h"

#include <cstring>

namespace {

constexpr char config_file_name[] = "KORVANE.CFG";
constexpr char calm_file_name[] = "KORVANE.CLM";

// What KORVANE.CLM held at start-up.
CalmChoice calm_in_file = calm_unchosen;

// The letters of KORVANE.CFG and its folder, as the data files' loader keeps them.
char* config_letters() {
    return data_files().config_letters;
}

Folder config_folder() {
    return data_files().config_folder;
}

// Where a configuration file is read: the pupil's own; in a teacher's class, where the pupil
// has none yet, the class's beside the data, the teacher's default.
Folder folder_to_read(const char* name) {
    const Folder class_folder = data_files().data_folder;
    if (class_settings().present && !file_present(name, config_folder()) &&
        file_present(name, class_folder)) {
        return class_folder;
    }
    return config_folder();
}

} // namespace

void read_config() {
    const Folder folder = folder_to_read(config_file_name);
    if (load_text_file_from(config_file_name, load_config, folder) == load_missing) {
        config_letters()[0] = ' ';
        config_letters()[1] = 0;
    }
    const char first = config_letters()[0];
    const char second = config_letters()[1];
    if (first == 'N' && second == 'C') {
        set_ui_mode(mode_monochrome_quiet);
    } else if (first == 'N' && second == 0) {
        set_ui_mode(mode_monochrome_sound);
    } else if (first == 'C' && second == 0) {
        set_ui_mode(mode_colour_quiet);
    } else if (first == ' ' && second == 0) {
        set_ui_mode(mode_colour_sound);
    }
}

void remove_config_leftovers() {
    file_remove_leftovers(config_file_name, config_folder());
    file_remove_leftovers(calm_file_name, config_folder());
}

namespace {

// config_letters from the mode to save; false for a mode that has no letters.
bool set_config_letters() {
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
        return false;
    }
    std::strcpy(config_letters(), letters);
    return true;
}

} // namespace

// A quit must never leave the configuration half written: the files service's mode "w" puts
// the letters whole into a temporary file, which then replaces KORVANE.CFG in one step.
void write_config() {
    set_config_letters();
    show_patience();
    write_text_file(config_letters(), config_file_name, "w", config_folder());
}

// No notice: the key that changed the mode goes on at once. A write that fails here is tried
// again by the exit, which shows the failure.
void write_config_at_once() {
    char before[sizeof DataFiles::config_letters];
    std::strcpy(before, config_letters());
    if (!set_config_letters() || std::strcmp(before, config_letters()) == 0) {
        return;
    }
    const int handle = file_open(config_file_name, "w", config_folder());
    if (handle >= 0) {
        file_write_bytes(handle, config_letters(), static_cast<int>(std::strlen(config_letters())));
        file_close(handle);
    }
}

// The file's first byte decides: 1 chosen, 0 left; a missing or unreadable file, or any other
// content, is the mode the pupil never chose.
void read_calm_config() {
    calm_in_file = calm_unchosen;
    const int handle = file_open(calm_file_name, "r", folder_to_read(calm_file_name));
    if (handle >= 0) {
        const int first = file_read_byte(handle);
        calm_in_file = first == '1' ? calm_chosen : first == '0' ? calm_left : calm_unchosen;
        file_close(handle);
    }
    if (calm_in_file != calm_unchosen) {
        choose_calm_mode(calm_in_file == calm_chosen);
    }
}

// Written as KORVANE.CFG is: whole, in one step, with the writing notice when it fails.
void write_calm_config() {
    const CalmChoice choice = calm_mode_choice();
    if (choice != calm_unchosen && choice != calm_in_file) {
        write_text_file(choice == calm_chosen ? "1" : "0", calm_file_name, "w", config_folder());
    }
}

void reset_configuration_state() {
    calm_in_file = calm_unchosen;
}
