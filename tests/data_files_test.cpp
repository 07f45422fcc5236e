// Loading the data files into their line stores, and the start-up check.
#include "console/display_mode.h"
#include "support/scenario.h"
#include "ui/data_files.h"

#include <cstring>

namespace {

class DataFiles : public Scenario {
  protected:
    static std::string lines(int count, const char* last_end = "\n") {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "line " + std::to_string(i) + (i + 1 == count ? last_end : "\n");
        }
        return text;
    }
    int load(const std::string& name, int kind) {
        int result = -1;
        scripted_run([&] { result = load_text_file(name.c_str(), kind); });
        return result;
    }
};

struct LoadCase {
    const char* name;
    int kind;
    int line_count;
    const char* last_end;
    int result;
};

TEST_F(DataFiles, LineLimits) {
    const LoadCase cases[] = {
        {"KORVANE.LCN", 3, 151, "", 0},     {"KORVANE.LCN", 3, 151, "\n", 0},
        {"KORVANE.LCN", 3, 152, "\n", 2},   {"KORVANE.GDE", 1, 120, "\n", 0},
        {"KORVANE.GDE", 1, 120, "\n\n", 2}, {"KORVANE.AID", 2, 121, "\n", 0},
        {"KORVANE.AID", 2, 122, "", 2},
    };
    for (const LoadCase& c : cases) {
        write_file(c.name, lines(c.line_count, c.last_end));
        EXPECT_EQ(load(c.name, c.kind), c.result) << c.name << " " << c.line_count;
    }
}

TEST_F(DataFiles, HelpKeepsOnlyNinetyLines) {
    write_file("KORVANE.AID", lines(121));
    EXPECT_EQ(load("KORVANE.AID", 2), 0);
    EXPECT_STREQ(help_lines[89], "line 89");
}

TEST_F(DataFiles, EveryControlCharacterEndsALine) {
    const std::string long_line = std::string(69, 'a') + "bcd";
    write_file("KORVANE.GDE", "one\ttwo\r\n\nthree\n" + long_line + "\nnext\x1Aignored");
    EXPECT_EQ(load("KORVANE.GDE", 1), 0);
    EXPECT_STREQ(guide_lines[0], "one");
    EXPECT_STREQ(guide_lines[1], "two");
    EXPECT_STREQ(guide_lines[2], "");
    EXPECT_STREQ(guide_lines[3], "three");
    EXPECT_EQ(std::string(guide_lines[4]), std::string(69, 'a')) << "the 70th character is lost";
    EXPECT_STREQ(guide_lines[5], "cd");
    EXPECT_STREQ(guide_lines[6], "next");
    EXPECT_STREQ(guide_lines[7], "");
}

struct ConfigCase {
    const char* bytes;
    int result;
    const char* letters;
};

TEST_F(DataFiles, ConfigurationLetters) {
    const ConfigCase cases[] = {
        {"NC\r\n", 0, "NC"}, {"N\nC", 0, "NC"}, {" ", 0, " "}, {"ABCD", 2, "ABC"}, {"", 0, ""},
    };
    for (const ConfigCase& c : cases) {
        std::memset(config_letters, 0, sizeof config_letters);
        write_file("KORVANE.CFG", c.bytes);
        EXPECT_EQ(load("KORVANE.CFG", 0), c.result) << c.bytes;
        EXPECT_STREQ(config_letters, c.letters) << c.bytes;
    }
}

TEST_F(DataFiles, MissingFileBuzzes) {
    EXPECT_EQ(load("KORVANE.CFG", 0), 1);
    EXPECT_EQ(scripted_speaker().size(), 120u);
    EXPECT_EQ(load("korvane", 4), 4);
}

struct StartCase {
    const char* file;
    const char* content; // nullptr: the file is removed
    const char* message;
    int status;
};

TEST_F(DataFiles, StartUpFaults) {
    const StartCase cases[] = {
        {"KORVANE.GDE", nullptr, "\n\rFichier: KORVANE.GDE Absent !\n\r", 3},
        {"KORVANE.AID", nullptr, "\n\rFichier: KORVANE.AID Absent !\n\r", 3},
        {"KORVANE.LCN", nullptr, "\n\rFichier: KORVANE.LCN Absent !\n\r", 3},
        {"KORVANE.LCN", "x\n", "\n\rFichier: KORVANE.LCN Ab\x8Cm\x82 !\n\r", 4},
        {"korvane", nullptr, "\n\rFichier: korvane Renomm\x82 !\n\r", 5},
    };
    for (const StartCase& c : cases) {
        TearDown();
        SetUp();
        if (c.content == nullptr) {
            std::remove(path(c.file).c_str());
        } else {
            write_file(c.file, std::string(c.content) == "x\n" ? lines(152) : c.content);
        }
        EXPECT_EQ(run_program({"c"}), c.status) << c.file;
        EXPECT_EQ(scripted_console(), c.message) << c.file;
        EXPECT_FALSE(scripted_screen_taken()) << c.file;
        EXPECT_FALSE(file_exists("KORVANE.CFG")) << c.file;
        EXPECT_EQ(scripted_speaker().empty(), c.content != nullptr) << "only a missing file buzzes";
    }
}

} // namespace
