#include "ui/data_files.h"

#include "console/cp437_text.h"
#include "console/sounds.h"
#include "platform/console_stream.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/program_exit.h"

#include <cstdio>
#include <cstring>

text_line guide_lines[guide_line_count];
text_line help_lines[help_line_count];
text_line lesson_lines[lesson_line_count];
char config_letters[4] = {};
Folder data_folder = Folder::current;
Folder config_folder = Folder::current;

void reset_data_files_state() {
    std::memset(guide_lines, 0, sizeof guide_lines);
    std::memset(help_lines, 0, sizeof help_lines);
    std::memset(lesson_lines, 0, sizeof lesson_lines);
    std::memset(config_letters, 0, sizeof config_letters);
    data_folder = Folder::current;
    config_folder = Folder::current;
}

namespace {

const char* const data_file_names[3] = {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"};

bool current_folder_holds(const char* name) {
    const int handle = file_open(name, "r");
    if (handle < 0) {
        return false;
    }
    file_close(handle);
    return true;
}

// The last part of the path of the running program's file is its name. When the system cannot
// tell the path, nothing says the program was renamed.
bool program_file_is_named(const char* name) {
    const char* path = program_file_path();
    if (path == nullptr) {
        return true;
    }
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0;
}

// The exit statuses of a start-up that finds a data file or the program's file wanting.
constexpr int exit_file_missing = 3;
constexpr int exit_file_damaged = 4;
constexpr int exit_program_renamed = 5;

struct LineStore {
    text_line* lines;
    int limit; // lines read before the file counts as damaged
    int kept;  // lines stored
};

LineStore store_of(int kind) {
    switch (kind) {
    case load_guide:
        return {guide_lines, guide_line_count, guide_line_count};
    case load_help:
        return {help_lines, 121, help_line_count};
    default:
        return {lesson_lines, lesson_line_count, lesson_line_count};
    }
}

int load_lines(int handle, int kind) {
    const LineStore store = store_of(kind);
    int line = 0;
    int column = 0;
    char* slot = store.kept > 0 ? store.lines[0] : nullptr;
    // Read in blocks: byte by byte, reading was a sixth of the work before the first screen.
    unsigned char bytes[4096];
    int count = file_read_bytes(handle, bytes, sizeof bytes);
    for (; count > 0; count = file_read_bytes(handle, bytes, sizeof bytes)) {
        for (int i = 0; i < count; ++i) {
            if (line == store.limit) {
                return load_damaged;
            }
            const unsigned char byte = bytes[i];
            if (byte < 32 || column == 69) {
                if (slot != nullptr) {
                    slot[column] = 0;
                }
                ++line;
                column = 0;
                slot = line < store.kept ? store.lines[line] : nullptr;
            } else {
                if (slot != nullptr) {
                    slot[column] = static_cast<char>(byte);
                }
                ++column;
            }
        }
    }
    // A file that could not be read to its end is damaged, not short.
    return count == file_read_error ? load_damaged : load_done;
}

int load_config_letters(int handle) {
    int column = 0;
    int byte = file_read_byte(handle);
    for (; byte >= 0; byte = file_read_byte(handle)) {
        if (column == 3) {
            return load_damaged;
        }
        if (byte < 32) {
            config_letters[column] = 0;
        } else {
            config_letters[column] = static_cast<char>(byte);
            ++column;
        }
    }
    if (byte == file_read_error) {
        // Part of the letters would choose another mode than the one saved.
        config_letters[0] = 0;
        return load_damaged;
    }
    return load_done;
}

} // namespace

int load_text_file(const char* name, int kind) {
    const bool config = kind == load_config;
    const int handle = file_open(name, "r", config ? config_folder : data_folder);
    if (handle < 0) {
        buzz();
        return load_missing;
    }
    const int result = config ? load_config_letters(handle) : load_lines(handle, kind);
    file_close(handle);
    return result;
}

void choose_folders() {
    bool all_here = true;
    for (const char* name : data_file_names) {
        all_here = all_here && current_folder_holds(name);
    }
    data_folder = all_here ? Folder::current : Folder::data;
    config_folder = all_here ? Folder::current : Folder::config;
}

void verify_data_files() {
    choose_folders();
    for (int i = 0; i < 4; ++i) {
        const char* name = i < 3 ? data_file_names[i] : program_file_name;
        int result = load_done;
        if (i < 3) {
            result = load_text_file(name, load_guide + i);
        } else if (!program_file_is_named(program_file_name)) {
            buzz();
            result = load_missing;
        }
        if (result != load_done) {
            const char* word = result == load_missing ? "Absent"_cp : "Abîmé"_cp;
            int status = result == load_missing ? exit_file_missing : exit_file_damaged;
            if (i == 3) {
                word = "Renommé"_cp;
                status = exit_program_renamed;
            }
            char message[80];
            std::snprintf(message, sizeof message, "\n\rFichier: %s %s !\n\r", name, word);
            console_write(message);
            program_exit(status);
        }
    }
}
