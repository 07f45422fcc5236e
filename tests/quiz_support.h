// What the tests of the test screens share: a Lesson of 150 known entries written straight
// into the line store, and a log of the screen at every pause of the program.
#pragma once

#include "platform/scripted/scripted.h"
#include "ui/data_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

inline std::string fixture_pen_name(int entry) {
    char name[16];
    std::snprintf(name, sizeof name, "Plume %03d", entry);
    return name;
}

inline std::string fixture_real_name(int entry) {
    char name[24];
    std::snprintf(name, sizeof name, "Auteur Vrai %03d", entry);
    return name;
}

// One entry line: pen name in columns 0-21, real name in 22-63, both padded with 0xFE, then the
// two article letters.
inline void put_lesson_entry(int line, const std::string& pen, const std::string& real,
                             char pen_article, char real_article) {
    char* slot = data_files().lesson_lines[line];
    std::memset(slot, 0, text_line_size);
    std::memset(slot, 0xFE, 64);
    std::memcpy(slot, pen.data(), pen.size());
    std::memcpy(slot + 22, real.data(), std::min<size_t>(real.size(), 42));
    slot[64] = pen_article;
    slot[65] = real_article;
}

// Odd entries take "de" before the pen name and "d'" before the real name, even ones the
// other way round.
inline void fill_fixture_lesson() {
    std::memset(data_files().lesson_lines[0], 0, text_line_size);
    std::strcpy(data_files().lesson_lines[0], "Pseudonyme            Vrai Nom");
    for (int entry = 1; entry <= 150; ++entry) {
        const bool odd = entry % 2 == 1;
        put_lesson_entry(entry, fixture_pen_name(entry), fixture_real_name(entry), odd ? 'E' : 'A',
                         odd ? 'A' : 'E');
    }
}

// The screen as the program showed it at one pause (a tone, a click, a wait).
struct ScreenShot {
    long long at_us;
    unsigned char cells[4000];

    int character(int r, int c) const { return cells[(r * 80 + c) * 2]; }
    int attribute(int r, int c) const { return cells[(r * 80 + c) * 2 + 1]; }
    std::string text(int r, int c = 0, int count = 80) const {
        std::string out;
        for (int k = c; k < c + count && k < 80; ++k) {
            out += static_cast<char>(character(r, k));
        }
        return out;
    }
};

inline ScreenShot current_screen() {
    ScreenShot shot;
    shot.at_us = scripted_now_us();
    scripted_copy_screen(shot.cells);
    return shot;
}

// Records the screen at every pause from now on.
class ScreenLog {
  public:
    ScreenLog() {
        scripted_set_wait_hook([this] {
            shots_.emplace_back();
            shots_.back().at_us = scripted_now_us();
            scripted_copy_screen(shots_.back().cells);
        });
    }
    ~ScreenLog() { scripted_set_wait_hook(nullptr); }
    const std::vector<ScreenShot>& shots() const { return shots_; }
    bool any(const std::function<bool(const ScreenShot&)>& test) const {
        return std::any_of(shots_.begin(), shots_.end(), test);
    }

  private:
    std::vector<ScreenShot> shots_;
};

inline std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text inside the box on a row: between the first and last frame cells, trimmed.
inline std::string boxed_text(const ScreenShot& shot, int r) {
    const std::string line = shot.text(r, 2, 76); // inside the backdrop's frame
    const size_t first = line.find('\xDB');
    const size_t last = line.rfind('\xDB');
    if (first == std::string::npos || last == first) {
        return "";
    }
    return trimmed(line.substr(first + 1, last - first - 1));
}

// The 26 characters that a notice writes on the middle answer row.
inline std::string notice_row(const ScreenShot& shot) {
    return shot.text(12, 28, 26);
}

// One question as the pupil saw it, and the notice that followed the answer.
struct SeenQuestion {
    std::string sentence;   // the boxed sentence of row 6
    std::string answers[3]; // rows 11-13 from column 28
    bool right;
};

// Every answered question: the last screen with the question and its answers before each
// right or wrong notice.
inline std::vector<SeenQuestion> seen_questions(const ScreenLog& log, const std::string& right,
                                                const std::string& wrong,
                                                const std::vector<std::string>& notices) {
    std::vector<SeenQuestion> seen;
    const ScreenShot* last_question = nullptr;
    bool answered = false;
    for (const ScreenShot& shot : log.shots()) {
        const std::string middle = notice_row(shot);
        if (middle == right || middle == wrong) {
            if (last_question != nullptr && !answered) {
                SeenQuestion q;
                q.sentence = boxed_text(*last_question, 6);
                for (int slot = 0; slot < 3; ++slot) {
                    q.answers[slot] = trimmed(last_question->text(11 + slot, 28, 27));
                }
                q.right = middle == right;
                seen.push_back(q);
                answered = true;
            }
            continue;
        }
        if (std::find(notices.begin(), notices.end(), middle) != notices.end()) {
            continue;
        }
        if (shot.text(6).find(" est:") != std::string::npos) {
            last_question = &shot;
            answered = false;
        }
    }
    return seen;
}
