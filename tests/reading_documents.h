// A Guide and a Lesson whose every line says where it belongs, for the viewer and printing
// tests: Guide line L of page P reads "Guide, page P, ligne L."; Lesson pair n holds
// "Pseudo<n>" and "Vrai Nom <n>" in their columns, filled with 0xFE and ending in "EE" at
// characters 64-65, as the Lesson's pair lines are laid out.
#pragma once

#include <cstdio>
#include <string>

inline std::string labelled_guide_line(int page, int line) {
    return "Guide, page " + std::to_string(page) + ", ligne " + std::to_string(line) + ".";
}

inline std::string labelled_guide() {
    std::string text;
    for (int page = 1; page <= 10; ++page) {
        for (int line = 1; line <= 12; ++line) {
            text += labelled_guide_line(page, line) + "\n";
        }
    }
    return text;
}

inline std::string lesson_header_line() {
    return "Pseudonyme" + std::string(12, ' ') + "Vrai Nom";
}

inline std::string labelled_lesson_line(int n) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", n);
    std::string line = "Pseudo" + std::string(number);
    line += std::string(22 - line.size(), '\xFE') + "Vrai Nom " + number;
    return line + std::string(64 - line.size(), '\xFE') + "EE";
}

inline std::string labelled_lesson() {
    std::string text = lesson_header_line() + "\n";
    for (int n = 1; n <= 150; ++n) {
        text += labelled_lesson_line(n) + "\n";
    }
    return text;
}
