// What the end-to-end tests of a test know: the Lesson as a pupil who knows it by heart, and how
// a question is read off a captured screen.
#pragma once

#include "support/program_pane.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The cells of a captured row: one UTF-8 sequence per screen column.
inline std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        cells.push_back(line.substr(i, length));
        i += length;
    }
    return cells;
}

inline std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Columns from..to of a captured row, trimmed.
inline std::string columns(const std::string& line, int from, int to) {
    const std::vector<std::string> cells = cells_of(line);
    std::string text;
    for (int c = from; c <= to && c < static_cast<int>(cells.size()); ++c) {
        text += cells[c];
    }
    return trimmed(text);
}

// The text inside the box that stands in the question area of a row (columns 10-69).
inline std::string boxed(const std::string& line) {
    const std::vector<std::string> cells = cells_of(line);
    const std::string frame = "\u2588";
    int first = -1;
    int last = -1;
    for (int c = 10; c <= 69 && c < static_cast<int>(cells.size()); ++c) {
        if (cells[c] == frame) {
            first = first < 0 ? c : first;
            last = c;
        }
    }
    if (first < 0 || last <= first) {
        return "";
    }
    return columns(line, first + 1, last - 1);
}

// One Lesson entry as a pupil would know it, in UTF-8: the question that names it in the
// pen-name test and the answer to it.
struct KnownEntry {
    std::string question;
    std::string answer;
};

// Every entry of the Lesson file, taken from its bytes: names end at 0xFE, at most 27
// characters, the article letter "E" means "de ", anything else "d'".
inline std::vector<KnownEntry> learn_lesson(const std::string& folder) {
    const std::string lesson = read_bytes(folder + "/KORVANE.LCN");
    std::vector<std::string> lines;
    std::string line;
    for (char c : lesson) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    auto field = [](const std::string& entry, size_t column) {
        std::string name;
        for (size_t i = column; i < column + 27 && i < entry.size(); ++i) {
            if (static_cast<unsigned char>(entry[i]) == 0xFE) {
                break;
            }
            name += entry[i];
        }
        return name;
    };
    std::string cp437;
    for (size_t n = 1; n < lines.size() && n <= 150; ++n) {
        const std::string& entry = lines[n];
        const bool de = entry.size() > 65 && entry[65] == 'E';
        cp437 += "Le Pseudonyme " + std::string(de ? "de " : "d'") + field(entry, 22) + " est:\n";
        cp437 += field(entry, 0) + "\n";
    }
    const std::string raw = folder + "/known.txt";
    std::ofstream(raw, std::ios::binary) << cp437;
    const std::string utf8 =
        run_command(std::string(KORVANE_ICONV) + " -f CP437 -t UTF-8 " + shell_quoted(raw));
    std::vector<KnownEntry> known;
    std::istringstream in(utf8);
    KnownEntry entry;
    while (std::getline(in, entry.question) && std::getline(in, entry.answer)) {
        known.push_back(entry);
    }
    return known;
}

// The Lesson as the tests look it up: each question's answer, and every answer there is.
struct LessonByHeart {
    std::map<std::string, std::string> answer_of;
    std::set<std::string> every_answer;
};

inline LessonByHeart by_heart(const std::vector<KnownEntry>& known) {
    LessonByHeart lesson;
    for (const KnownEntry& entry : known) {
        lesson.answer_of[entry.question] = entry.answer;
        lesson.every_answer.insert(entry.answer);
    }
    return lesson;
}

// A question as a captured screen shows it: its sentence and its three answer rows.
struct QuestionSeen {
    std::string question;
    std::string answers[3];
};

// The question on the captured rows, once it is drawn whole and is not the previous one: a
// question of the Lesson, and every answer row one of its names (tmux may show an update that
// is only partly written). False until then.
inline bool read_question(const std::vector<std::string>& rows, const LessonByHeart& lesson,
                          const std::string& previous, QuestionSeen* seen) {
    seen->question = boxed(rows[6]);
    if (seen->question == previous || lesson.answer_of.count(seen->question) == 0) {
        return false;
    }
    for (int slot = 0; slot < 3; ++slot) {
        seen->answers[slot] = columns(rows[11 + slot], 28, 54);
        if (lesson.every_answer.count(seen->answers[slot]) == 0) {
            return false;
        }
    }
    return true;
}
