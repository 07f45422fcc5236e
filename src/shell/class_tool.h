// The teacher's tool, korvane-classe: its command line, one subcommand for each job done on a
// class's folder, and the way its messages are written.
#pragma once

// The tool's exit statuses, each listed in its manual page.
constexpr int class_tool_done = 0;
constexpr int class_tool_usage = 2;         // a bad command line
constexpr int class_tool_not_a_folder = 3;  // the path names no folder that can be a class's
constexpr int class_tool_no_group = 4;      // the group does not exist
constexpr int class_tool_not_in_group = 5;  // the user is not in the group
constexpr int class_tool_not_allowed = 6;   // the user may not change the folder or its files
constexpr int class_tool_output_failed = 7; // the help or the version could not be written
constexpr int class_tool_no_data = 8;       // the installed data files cannot be read
constexpr int class_tool_stopped = 9;       // a failure midway: what was done is said

[[noreturn]] void class_tool_main(int argc, char** argv);

// Writes a message: format is code page 437 text in which each "%s" stands for the next of the
// system's own texts (a path, a user's or a group's name), written in the terminal's encoding.
// To the error output when error is true.
void class_tool_tell(bool error, const char* format, const char* first = nullptr,
                     const char* second = nullptr, const char* third = nullptr);
