// The three data files, loaded whole at start-up into fixed line stores.
#pragma once

#include "platform/files.h"

constexpr int text_line_size = 70;
using text_line = char[text_line_size];

constexpr int guide_line_count = 120;
constexpr int help_line_count = 90;
constexpr int lesson_line_count = 151;

// What the loader fills: the screens read the line stores, the configuration its letters.
struct DataFiles {
    text_line guide_lines[guide_line_count];
    text_line help_lines[help_line_count];
    text_line lesson_lines[lesson_line_count];
    // The letters of KORVANE.CFG, as the loader reads them and the next exit writes them.
    char config_letters[4];
    // Where the data files are read and KORVANE.CFG is kept: both in the current folder when it
    // holds any of the three data files (a folder set up by hand, even one that lacks a file),
    // otherwise the installed data files and the user's configuration folder. Chosen by
    // verify_data_files; a teacher's class (read_class_settings) keeps KORVANE.CFG in the
    // user's configuration folder too, its own in the current folder being the class's default.
    Folder data_folder;
    Folder config_folder;
};

DataFiles& data_files();

// The names of the Guide, the help pages and the Lesson, in the order they are loaded.
constexpr int data_file_count = 3;
extern const char* const data_file_names[data_file_count];

// The name that the program's own file must have, wherever it is installed.
inline constexpr const char program_file_name[] = "korvane";

// The kinds of file load_text_file reads: the configuration (in config_folder), the Guide, the
// help pages and the Lesson (in data_folder).
constexpr int load_config = 0;
constexpr int load_guide = 1;
constexpr int load_help = 2;
constexpr int load_lesson = 3;
// What it returns: read to the end; cannot be opened (or not a regular file); damaged (too
// long, or it could not be read to its end).
constexpr int load_done = 0;
constexpr int load_missing = 1;
constexpr int load_damaged = 2;

int load_text_file(const char* name, int kind);
// The same from a folder of the caller's choice.
int load_text_file_from(const char* name, int kind, Folder folder);
void choose_folders();
void verify_data_files();
void reset_data_files_state();
