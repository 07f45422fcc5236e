// A pupil who knows the Lesson by heart takes a whole 75-question test on the real program in a
// terminal: every question and its three answers are read off the screen, the answer is looked
// up in the Lesson file, and the score shown at the end must be full marks.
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

std::string run_command(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    pclose(pipe);
    return output;
}

std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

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

class QuizEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(KORVANE_TMUX).empty() || std::string(KORVANE_ICONV).empty()) {
            GTEST_SKIP() << "tmux or iconv is not installed";
        }
        char pattern[] = "/tmp/korvane-quiz-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        for (const char* name : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"}) {
            fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / name, fs::path(folder_) / name);
        }
        fs::copy_file(KORVANE_PROGRAM, fs::path(folder_) / "korvane");
        server_ = "korvane-quiz-" + std::to_string(getpid());
        // No argument and no configuration file: colour with sound, through a silent device.
        const std::string program = "cd " + shell_quoted(folder_) +
                                    " && exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color"
                                    " SDL_AUDIODRIVER=dummy ./korvane";
        tmux("-f /dev/null new-session -d -x 80 -y 25 -s quiz " + shell_quoted(program) +
             " \\; set -sg escape-time 10 \\; set -g remain-on-exit on");
    }

    void TearDown() override {
        if (!server_.empty()) {
            tmux("kill-server");
        }
        std::error_code ignored;
        if (!folder_.empty()) {
            fs::remove_all(folder_, ignored);
        }
    }

    std::string tmux(const std::string& arguments) const {
        return run_command(std::string(KORVANE_TMUX) + " -L " + server_ + " " + arguments +
                           " 2>&1");
    }
    void keys(const std::string& names) const { tmux("send-keys -t quiz " + names); }
    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        std::istringstream lines(tmux("capture-pane -p -t quiz"));
        for (std::string line; std::getline(lines, line);) {
            rows.push_back(line);
        }
        rows.resize(25);
        return rows;
    }
    std::string screen_text() const {
        std::string all;
        for (const std::string& line : screen()) {
            all += line + "\n";
        }
        return all;
    }
    // Polls the pane until the test holds, or the time is up.
    bool wait_until(const std::function<bool(const std::vector<std::string>&)>& test,
                    int seconds = 30) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (test(screen())) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void expect_row(const std::string& wanted, int row) const {
        ASSERT_TRUE(wait_until([&](const std::vector<std::string>& rows) {
            return rows[row].find(wanted) != std::string::npos;
        })) << "waiting for \""
            << wanted << "\" on row " << row << " of\n"
            << screen_text();
    }

    std::string folder_;
    std::string server_;
};

TEST_F(QuizEndToEnd, AllSeventyFiveRightIsFullMarks) {
    const std::vector<KnownEntry> known = learn_lesson(folder_);
    ASSERT_EQ(known.size(), 150u);
    std::map<std::string, std::string> answer_of;
    std::set<std::string> every_answer;
    for (const KnownEntry& entry : known) {
        answer_of[entry.question] = entry.answer;
        every_answer.insert(entry.answer);
    }
    ASSERT_EQ(answer_of.size(), 150u) << "every question names one entry";

    expect_row("Appuyer sur la Barre d'Espacement", 24); // the About box
    keys("Space");
    expect_row("Tests", 24);
    keys("-- - - - -"); // pause factor 1: tones and the shuffle at a fifth of their length

    keys("F9");
    expect_row("Test portant sur:", 11);
    keys("1");
    expect_row("Longueur du Test:", 11);
    keys("Enter");
    expect_row(" Le 2\u00e8me ", 24); // the shuffle is over

    std::set<std::string> asked;
    std::string previous;
    for (int q = 1; q <= 75; ++q) {
        std::string question;
        int digit = 0;
        std::vector<std::string> rows;
        // The next question, once its three answers are all drawn.
        const bool shown = wait_until([&](const std::vector<std::string>& now) {
            question = boxed(now[6]);
            if (question == previous || answer_of.count(question) == 0) {
                return false;
            }
            digit = 0;
            for (int slot = 0; slot < 3; ++slot) {
                if (columns(now[11 + slot], 28, 54) == answer_of[question]) {
                    digit = slot + 1;
                }
            }
            rows = now;
            return digit != 0;
        });
        ASSERT_TRUE(shown) << "question " << q << " after \"" << previous << "\" on\n"
                           << screen_text();
        std::set<std::string> offered;
        for (int slot = 0; slot < 3; ++slot) {
            const std::string answer = columns(rows[11 + slot], 28, 54);
            EXPECT_TRUE(every_answer.count(answer)) << "a pen name of the Lesson: " << answer;
            offered.insert(answer);
        }
        EXPECT_EQ(offered.size(), 3u) << question;
        EXPECT_TRUE(asked.insert(question).second) << "asked twice: " << question;
        previous = question;
        keys(std::to_string(digit));
    }

    expect_row("Ce Test est Termin\u00e9 !", 12);
    expect_row("Test des: Pseudonymes en: 75 Questions", 6);
    expect_row("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    expect_row("Appuyer sur la Barre d'Espacement", 24);
    expect_row("Score: 75 points sur 75, Tr\u00e8s Bien !", 12);
    keys("Space");
    expect_row("Tests", 24);

    // The Score screen of the main menu shows the same.
    keys("F10");
    expect_row("Score: 75 points sur 75, Tr\u00e8s Bien !", 12);
    expect_row("Appuyer sur la Barre d'Espacement", 24);
    keys("Space");
    expect_row("Tests", 24);
    keys("Escape");
    expect_row("Retourner au Syst\u00e8me ?", 12);
    keys("o");
    ASSERT_TRUE(wait_until([&](const std::vector<std::string>&) {
        return tmux("display-message -p -t quiz '#{pane_dead}'").find('1') == 0;
    })) << screen_text();
    EXPECT_EQ(tmux("display-message -p -t quiz '#{pane_dead_status}'"), "11\n");
}

} // namespace
