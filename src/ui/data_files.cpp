#include "ui/data_files.h"

#include "console/cp437_text.h"
#include "console/sounds.h"
#include "platform/console_stream.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/program_exit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Zeros, and the current folder for both: value-initialised as a whole.
static_assert(static_cast<int>(Folder::current) == 0);
DataFiles files = {};

} // namespace

DataFiles& data_files() {
    return files;
}

void reset_data_files_state() {
    files = {};
}

const char* const data_file_names[data_file_count] = {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"};

namespace {

// A folder that holds any of the three data files (or anything under one of their names) was
// set up by hand for a class: it is the one meant, so that a file missing or damaged there is
// named, rather than the installed files taken in its place.
bool current_folder_has_data() {
    for (const char* name : data_file_names) {
        if (file_present(name, Folder::current)) {
            return true;
        }
    }
    return false;
}

void use_folders(bool current) {
    files.data_folder = current ? Folder::current : Folder::data;
    files.config_folder = current ? Folder::current : Folder::config;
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
        return {files.guide_lines, guide_line_count, guide_line_count};
    case load_help:
        return {files.help_lines, 121, help_line_count};
    default:
        return {files.lesson_lines, lesson_line_count, lesson_line_count};
    }
}

// How many of the count bytes come before the first control byte: the text of a line. Eight
// bytes at a time while none of them is one: subtracting 32 from every byte borrows into the
// top bit of a byte whose top bit was clear only when some byte of the eight is below 32.
int text_length(const unsigned char* bytes, int count) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    int length = 0;
    for (; length + 8 <= count; length += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, bytes + length, sizeof eight);
        if (((eight - ones * 32) & ~eight & ones * 0x80) != 0) {
            break;
        }
    }
    while (length < count && bytes[length] >= 32) {
        ++length;
    }
    return length;
}

int load_lines(int handle, int kind) {
    const LineStore store = store_of(kind);
    constexpr int most_columns = text_line_size - 1;
    int line = 0;
    int column = 0;
    char* slot = store.kept > 0 ? store.lines[0] : nullptr;
    // A block at a time, each line's text copied whole: byte by byte, loading was most of the
    // work before the first screen.
    unsigned char bytes[4096];
    int count = file_read_bytes(handle, bytes, sizeof bytes);
    for (; count > 0; count = file_read_bytes(handle, bytes, sizeof bytes)) {
        for (int at = 0; at < count;) {
            if (line == store.limit) {
                return load_damaged;
            }
            const int room = most_columns - column;
            const int length = text_length(bytes + at, count - at < room ? count - at : room);
            if (slot != nullptr) {
                std::memcpy(slot + column, bytes + at, static_cast<size_t>(length));
            }
            column += length;
            at += length;
            if (at == count) {
                break; // the line goes on in the next block
            }
            // This byte ends the line: a control byte, or any byte after the 69th.
            if (slot != nullptr) {
                slot[column] = 0;
            }
            ++line;
            column = 0;
            slot = line < store.kept ? store.lines[line] : nullptr;
            ++at;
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
            files.config_letters[column] = 0;
        } else {
            files.config_letters[column] = static_cast<char>(byte);
            ++column;
        }
    }
    if (byte == file_read_error) {
        // Part of the letters would choose another mode than the one saved.
        files.config_letters[0] = 0;
        return load_damaged;
    }
    return load_done;
}

} // namespace

int load_text_file(const char* name, int kind) {
    return load_text_file_from(name, kind,
                               kind == load_config ? files.config_folder : files.data_folder);
}

int load_text_file_from(const char* name, int kind, Folder folder) {
    const bool config = kind == load_config;
    const int handle = file_open(name, "r", folder);
    if (handle < 0) {
        buzz();
        return load_missing;
    }
    const int result = config ? load_config_letters(handle) : load_lines(handle, kind);
    file_close(handle);
    return result;
}

void choose_folders() {
    use_folders(current_folder_has_data());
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
            console_write_error(message);
            program_exit(status);
        }
    }
}
