// A pupil who knows the Lesson by heart takes a whole 75-question test on the real program in a
// terminal: every question and its three answers are read off the screen, the answer is looked
// up in the Lesson file, and the score shown at the end must be full marks.
#include "support/program_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The cells of a captured row: one UTF-8 sequence per screen column.
std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        cells.push_back(line.substr(i, length));
        i += length;
    }
    return cells;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Columns from..to of a captured row, trimmed.
std::string columns(const std::string& line, int from, int to) {
    const std::vector<std::string> cells = cells_of(line);
    std::string text;
    for (int c = from; c <= to && c < static_cast<int>(cells.size()); ++c) {
        text += cells[c];
    }
    return trimmed(text);
}

// The text inside the box that stands in the question area of a row (columns 10-69).
std::string boxed(const std::string& line) {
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
std::vector<KnownEntry> learn_lesson(const std::string& folder) {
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

class QuizEndToEnd : public ::testing::Test, protected ProgramPane {
  protected:
    void SetUp() override {
        if (std::string(KORVANE_TMUX).empty() || std::string(KORVANE_ICONV).empty()) {
            GTEST_SKIP() << "tmux or iconv is not installed";
        }
        // No argument and no configuration file: colour with sound, through a silent device.
        start("quiz", "");
    }
    void TearDown() override { stop(); }
};

TEST_F(QuizEndToEnd, AllSeventyFiveRightIsFullMarks) {
    const std::vector<KnownEntry> known = learn_lesson(folder());
    ASSERT_EQ(known.size(), 150u);
    std::map<std::string, std::string> answer_of;
    std::set<std::string> every_answer;
    for (const KnownEntry& entry : known) {
        answer_of[entry.question] = entry.answer;
        every_answer.insert(entry.answer);
    }
    ASSERT_EQ(answer_of.size(), 150u) << "every question names one entry";

    SHOWS("Appuyer sur la Barre d'Espacement", 24); // the About box
    keys("Space");
    SHOWS("Tests", 24);
    keys("-- - - - -"); // pause factor 1: tones and the shuffle at a fifth of their length

    keys("F9");
    SHOWS("Test portant sur:", 11);
    keys("1");
    SHOWS("Longueur du Test:", 11);
    keys("Enter");
    SHOWS(" Le 2\u00e8me ", 24); // the shuffle is over

    std::set<std::string> asked;
    std::string previous;
    for (int q = 1; q <= 75; ++q) {
        std::string question;
        int digit = 0;
        // The next question, once its three answers are all drawn: tmux may show an update
        // that is only partly written, so a screen counts once every answer row holds a pen
        // name of the Lesson (an answer that is none keeps the wait going until it fails).
        std::set<std::string> offered;
        const bool shown = wait_until([&](const std::vector<std::string>& now) {
            question = boxed(now[6]);
            if (question == previous || answer_of.count(question) == 0) {
                return false;
            }
            digit = 0;
            offered.clear();
            for (int slot = 0; slot < 3; ++slot) {
                const std::string answer = columns(now[11 + slot], 28, 54);
                if (every_answer.count(answer) == 0) {
                    return false;
                }
                offered.insert(answer);
                if (answer == answer_of[question]) {
                    digit = slot + 1;
                }
            }
            return digit != 0;
        });
        ASSERT_TRUE(shown) << "question " << q << " after \"" << previous << "\" on\n"
                           << screen_text();
        EXPECT_EQ(offered.size(), 3u) << question;
        EXPECT_TRUE(asked.insert(question).second) << "asked twice: " << question;
        previous = question;
        keys(std::to_string(digit));
    }

    SHOWS("Ce Test est Termin\u00e9 !", 12);
    SHOWS("Test des: Pseudonymes en: 75 Questions", 6);
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    SHOWS("Score: 75 points sur 75, Tr\u00e8s Bien !", 12);
    keys("Space");
    SHOWS("Tests", 24);

    // The Score screen of the main menu shows the same.
    keys("F10");
    SHOWS("Score: 75 points sur 75, Tr\u00e8s Bien !", 12);
    SHOWS("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    SHOWS("Tests", 24);
    keys("Escape");
    SHOWS("Retourner au Syst\u00e8me ?", 12);
    keys("o");
    EXPECT_EQ(wait_for_exit(), "11") << screen_text();
}

} // namespace
