// Turns the teaching content, written as UTF-8 text under data/source, into the three data files
// that the program loads: the Guide (KORVANE.GDE), the help pages (KORVANE.AID) and the Lesson
// (KORVANE.LCN), in code page 437. A source that would give a file the program cannot show
// properly is refused with the file, the line and the reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Refusal {
    std::string file;
    int line; // 1-based line of the source file
    std::string reason;
};

using Refusals = std::vector<Refusal>;

// Source files, in the sources folder, and the data files each one becomes.
inline constexpr const char guide_source_name[] = "guide.txt";
inline constexpr const char help_source_name[] = "aide.txt";
inline constexpr const char lesson_source_name[] = "lecon.txt";
inline constexpr const char guide_data_name[] = "KORVANE.GDE";
inline constexpr const char help_data_name[] = "KORVANE.AID";
inline constexpr const char lesson_data_name[] = "KORVANE.LCN";

// Shapes of the three files as the program reads them.
inline constexpr int guide_pages = 10;
inline constexpr int guide_page_lines = 12;
inline constexpr int guide_line_limit = 62; // the viewer shows 62 characters of a line
inline constexpr int help_pages = 6;
inline constexpr int help_page_lines = 15;
inline constexpr int help_subtitle_limit = 54; // from column 20 to the box's last column, 73
inline constexpr int help_body_limit = 67;     // from column 7 to column 73
inline constexpr int lesson_entries = 150;
inline constexpr int pen_name_limit = 21;
inline constexpr int real_name_limit = 27;
inline constexpr int real_name_column = 22;
inline constexpr int pen_letter_column = 64;
inline constexpr int real_letter_column = 65;
inline constexpr unsigned char lesson_filler = 0xFE;

// A page of the Guide or of the help starts after a separator line that begins with this.
inline constexpr const char page_separator[] = "====";

// Whether a help title of this many characters, centred on the screen, stays inside the help
// box (columns 6 to 73).
bool help_title_fits(int length);

// Each returns the data file's bytes and adds to refusals whatever is wrong with the source;
// the bytes are only meaningful when nothing was added. file_name is used in the refusals.
std::string build_guide(std::string_view source, const std::string& file_name, Refusals* refusals);
std::string build_help(std::string_view source, const std::string& file_name, Refusals* refusals);
std::string build_lesson(std::string_view source, const std::string& file_name, Refusals* refusals);

// Reads the three sources from source_dir and, only when none of them is refused, writes the
// three data files into output_dir. Returns true when the files were written; a file that cannot
// be read or written is a refusal too.
bool generate_data_files(const std::string& source_dir, const std::string& output_dir,
                         Refusals* refusals);

// "file:line: reason", the form compilers use, so that editors can jump to the line.
std::string format_refusal(const Refusal& refusal);
