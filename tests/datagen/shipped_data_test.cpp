// The data files shipped in data/: the same bytes as the generator makes from data/source, and
// every line inside the box or field that the program draws it in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path source_root = KORVANE_SOURCE_DIR;

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file's lines as the program's loader stores them; every line of a shipped file ends with
// LF and holds no other control byte, so that no line is split or merged on loading.
std::vector<std::string> shipped_lines(const char* name) {
    const std::string bytes = read_bytes(source_root / "data" / name);
    std::vector<std::string> lines;
    std::string line;
    for (const char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            EXPECT_GE(static_cast<unsigned char>(c), 32) << name << " line " << lines.size() + 1;
            line += c;
        }
    }
    EXPECT_TRUE(line.empty()) << name << ": the last line ends with LF";
    return lines;
}

class TemporaryFolder {
  public:
    TemporaryFolder() {
        char pattern[] = "/tmp/korvane-datagen-XXXXXX";
        path_ = mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

int run_tool(const fs::path& sources, const fs::path& output) {
    const std::string command = std::string(KORVANE_DATAGEN_TOOL) + " '" + sources.string() +
                                "' '" + output.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShippedData, RegeneratedFilesMatchTheShippedOnesByteForByte) {
    TemporaryFolder output;
    ASSERT_FALSE(output.path().empty());
    ASSERT_EQ(run_tool(source_root / "data" / "source", output.path()), 0);
    for (const char* name : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"}) {
        SCOPED_TRACE(name);
        const std::string generated = read_bytes(output.path() / name);
        EXPECT_FALSE(generated.empty());
        EXPECT_TRUE(generated == read_bytes(source_root / "data" / name))
            << "data/" << name << " differs from what data/source gives: regenerate it";
    }
}

TEST(ShippedData, ToolRefusesABadSourceAndWritesNothing) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path sources = folder.path() / "source";
    const fs::path output = folder.path() / "out";
    fs::create_directories(output);
    fs::copy(source_root / "data" / "source", sources);
    EXPECT_EQ(run_tool(sources, output), 0) << "the copied sources are good";
    fs::remove_all(output);
    fs::create_directories(output);
    std::ofstream(sources / "lecon.txt", std::ios::app) << "Doublon | Boris Vian | E | E\n";
    EXPECT_EQ(run_tool(sources, output), 1);
    EXPECT_TRUE(fs::is_empty(output)) << "not even the Guide and the help, which were good";

    fs::copy_file(source_root / "data" / "source" / "lecon.txt", sources / "lecon.txt",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(run_tool(sources, output / "missing"), 1) << "a folder that cannot be written";

    const int status =
        std::system((std::string(KORVANE_DATAGEN_TOOL) + " only-one 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "usage";
}

// The help box's inside covers columns 6 to 73: the title is centred on row 5, the subtitle
// starts in column 20, the text lines in column 7.
TEST(ShippedData, EveryHelpLineFitsTheHelpBox) {
    const std::vector<std::string> lines = shipped_lines("KORVANE.AID");
    ASSERT_EQ(lines.size(), 90u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int length = static_cast<int>(lines[i].size());
        const int k = static_cast<int>(i % 15);
        const int first = k == 0 ? 40 - length / 2 : k == 1 ? 20 : 7;
        SCOPED_TRACE("page " + std::to_string(i / 15) + ", line " + std::to_string(k + 1));
        EXPECT_GE(first, 6);
        EXPECT_LE(first + length - 1, 73) << lines[i];
        if (k < 2) {
            EXPECT_FALSE(lines[i].empty()) << "every page has its title and subtitle";
        }
    }
}

TEST(ShippedData, EveryGuideLineFitsTheViewerAndTheUsageNamesEveryLetter) {
    const std::vector<std::string> lines = shipped_lines("KORVANE.GDE");
    ASSERT_EQ(lines.size(), 120u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 62u) << "line " << i + 1 << ": " << lines[i];
    }
    // Lines 14 to 24 are printed alone in the terminal after a bad command line.
    std::string usage;
    for (std::size_t i = 13; i <= 23; ++i) {
        usage += lines[i] + "\n";
    }
    for (const char* letters : {"korvane ", "korvane c ", "korvane n ", "korvane nc ", "korvane l ",
                                "korvane lc ", "korvane m "}) {
        EXPECT_NE(usage.find(letters), std::string::npos) << letters << "\n" << usage;
    }
}

TEST(ShippedData, LessonEntriesHaveTheColumnsTheTestsRead) {
    const std::vector<std::string> lines = shipped_lines("KORVANE.LCN");
    ASSERT_EQ(lines.size(), 151u);
    ASSERT_GT(lines[0].size(), 22u);
    EXPECT_NE(lines[0][0], ' ');
    EXPECT_EQ(lines[0][21], ' ') << "header columns start at 0 and 22";
    EXPECT_NE(lines[0][22], ' ');
    std::set<std::string> pen_names;
    std::set<std::string> real_names;
    const char filler = '\xFE';
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line.substr(0, 22));
        ASSERT_EQ(line.size(), 66u);
        const std::size_t pen_end = line.find(filler);
        const std::size_t real_end = line.find(filler, 22);
        ASSERT_GE(pen_end, 1u);
        ASSERT_LE(pen_end, 21u);
        EXPECT_EQ(line.find_first_not_of(filler, pen_end), 22u);
        ASSERT_GE(real_end, 23u);
        ASSERT_LE(real_end, 49u) << "27 characters at most";
        EXPECT_EQ(line.find_first_not_of(filler, real_end), 64u);
        const std::string pen = line.substr(0, pen_end);
        const std::string real = line.substr(22, real_end - 22);
        EXPECT_TRUE(pen_names.insert(pen).second) << "pen name twice";
        EXPECT_TRUE(real_names.insert(real).second) << "real name twice";
        EXPECT_NE(pen.substr(0, 3), "Le ") << "would need du";
        EXPECT_NE(pen.substr(0, 4), "Les ") << "would need des";
        // d' before a vowel, de before a consonant; h and y need a person's judgement.
        for (const auto& [name, letter] : {std::pair{pen, line[64]}, std::pair{real, line[65]}}) {
            const std::string vowels = "AEIOUaeiou\x90";
            const char first = name[0];
            if (vowels.find(first) != std::string::npos) {
                EXPECT_EQ(letter, 'A') << name;
            } else if (first != 'H' && first != 'Y') {
                EXPECT_EQ(letter, 'E') << name;
            } else {
                EXPECT_TRUE(letter == 'A' || letter == 'E') << name;
            }
        }
    }
}

} // namespace
