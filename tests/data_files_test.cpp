// Loading the data files into their line stores, and the start-up check.
#include "console/display_mode.h"
#include "support/scenario.h"
#include "ui/data_files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    EXPECT_STREQ(data_files().help_lines[89], "line 89");
}

TEST_F(DataFiles, EveryControlCharacterEndsALine) {
    const std::string long_line = std::string(69, 'a') + "bcd";
    write_file("KORVANE.GDE", "one\ttwo\r\n\nthree\n" + long_line + "\nnext\x1Aignored");
    EXPECT_EQ(load("KORVANE.GDE", 1), 0);
    EXPECT_STREQ(data_files().guide_lines[0], "one");
    EXPECT_STREQ(data_files().guide_lines[1], "two");
    EXPECT_STREQ(data_files().guide_lines[2], "");
    EXPECT_STREQ(data_files().guide_lines[3], "three");
    EXPECT_EQ(std::string(data_files().guide_lines[4]), std::string(69, 'a'))
        << "the 70th character is lost";
    EXPECT_STREQ(data_files().guide_lines[5], "cd");
    EXPECT_STREQ(data_files().guide_lines[6], "next");
    EXPECT_STREQ(data_files().guide_lines[7], "");
}

// A line of 69 characters is whole: the byte after it ends it, and a line feed there ends no
// second line. The loader reads 4096 bytes at a time; a line goes on across the cut.
TEST_F(DataFiles, LinesAtTheLengthLimitAndAcrossReads) {
    struct Case {
        int at; // where the text starts, after lines of filler
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string full(69, 'a');
    const Case cases[] = {
        {0, full + "\nnext\n", {full, "next"}},
        {0, std::string(68, 'b') + "\nnext\n", {std::string(68, 'b'), "next"}},
        {4096 - 69, full + "\nnext\n", {full, "next"}},
        {4096 - 69, full + "Xyz\n", {full, "yz"}},
        {4090, "straddling\n", {"straddling"}},
        {4096 - 5, "five\n\nsix\n", {"five", "", "six"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        std::string text;
        int filler_lines = 0;
        for (; static_cast<int>(text.size()) < c.at; ++filler_lines) {
            const int left = c.at - static_cast<int>(text.size());
            text += std::string(static_cast<std::size_t>(left < 40 ? left - 1 : 39), 'f') + "\n";
        }
        ASSERT_EQ(static_cast<int>(text.size()), c.at);
        write_file("KORVANE.LCN", text + c.text);
        std::memset(data_files().lesson_lines, 0, sizeof data_files().lesson_lines);
        EXPECT_EQ(load("KORVANE.LCN", 3), 0);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(data_files().lesson_lines[filler_lines + static_cast<int>(i)], c.lines[i])
                << i;
        }
        EXPECT_STREQ(data_files().lesson_lines[filler_lines + static_cast<int>(c.lines.size())],
                     "");
    }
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
        std::memset(data_files().config_letters, 0, sizeof data_files().config_letters);
        write_file("KORVANE.CFG", c.bytes);
        EXPECT_EQ(load("KORVANE.CFG", 0), c.result) << c.bytes;
        EXPECT_STREQ(data_files().config_letters, c.letters) << c.bytes;
    }
}

TEST_F(DataFiles, MissingFileBuzzes) {
    EXPECT_EQ(load("KORVANE.CFG", 0), 1);
    EXPECT_EQ(scripted_speaker().size(), 120u);
}

struct StartCase {
    const char* file;
    const char* content; // nullptr: the file is removed
    const char* message;
    int status;
};

// Each fault is named on the error output, where the installed data has it and where a folder
// set up by hand has it (that folder is the one used as long as it holds any data file).
TEST_F(DataFiles, StartUpFaults) {
    const StartCase cases[] = {
        {"KORVANE.GDE", nullptr, "\n\rFichier: KORVANE.GDE Absent !\n\r", 3},
        {"KORVANE.AID", nullptr, "\n\rFichier: KORVANE.AID Absent !\n\r", 3},
        {"KORVANE.LCN", nullptr, "\n\rFichier: KORVANE.LCN Absent !\n\r", 3},
        {"install/share/korvane/KORVANE.GDE", nullptr, "\n\rFichier: KORVANE.GDE Absent !\n\r", 3},
        {"install/share/korvane/KORVANE.AID", nullptr, "\n\rFichier: KORVANE.AID Absent !\n\r", 3},
        {"install/share/korvane/KORVANE.LCN", nullptr, "\n\rFichier: KORVANE.LCN Absent !\n\r", 3},
        {"KORVANE.LCN", "x\n", "\n\rFichier: KORVANE.LCN Ab\x8Cm\x82 !\n\r", 4},
        {"install/share/korvane/KORVANE.LCN", "x\n", "\n\rFichier: KORVANE.LCN Ab\x8Cm\x82 !\n\r",
         4},
        {"korvane", "renamed", "\n\rFichier: korvane Renomm\x82 !\n\r", 5},
    };
    for (const StartCase& c : cases) {
        TearDown();
        SetUp();
        if (std::string(c.file).starts_with("install/")) {
            install_data();
        }
        if (c.content == nullptr) {
            std::remove(path(c.file).c_str());
        } else if (std::string(c.content) == "renamed") {
            scripted_set_program_file(path("korvane.old"));
        } else {
            write_file(c.file, std::string(c.content) == "x\n" ? lines(152) : c.content);
        }
        EXPECT_EQ(run_program({"c"}), c.status) << c.file;
        EXPECT_EQ(scripted_errors(), c.message) << c.file;
        EXPECT_EQ(scripted_console(), "") << c.file;
        EXPECT_FALSE(scripted_screen_taken()) << c.file;
        EXPECT_FALSE(file_exists("KORVANE.CFG")) << c.file;
        EXPECT_EQ(scripted_speaker().empty(), c.status == 4) << "a damaged file does not buzz";
    }
}

// Runs the program (with a command-line letter, so that the configuration is not read) in a
// child process, so that an open that never returns cannot hold the test: the exit status, or
// -1 when the child was still stuck after ten seconds; errors gets what it wrote on the error
// output.
int run_program_in_child(const std::function<int()>& run, std::string& errors) {
    int channel[2];
    if (pipe(channel) != 0) {
        return -2;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        alarm(10);
        const int status = run();
        const std::string& text = scripted_errors();
        if (write(channel[1], text.data(), text.size()) < 0) {
            _exit(99);
        }
        _exit(status);
    }
    close(channel[1]);
    char bytes[256];
    for (ssize_t got = read(channel[0], bytes, sizeof bytes); got > 0;
         got = read(channel[0], bytes, sizeof bytes)) {
        errors.append(bytes, static_cast<size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Such a file is missing, and named: in the installed data, and in a folder set up by hand
// (whose other data files keep the program there).
TEST_F(DataFiles, WhatIsNotARegularFileIsAbsent) {
    struct Case {
        const char* file;
        const char* what; // "folder", "pipe", or a file that a link of that name points to
        bool installed;
        const char* message;
    };
    const Case cases[] = {
        {"KORVANE.GDE", "folder", true, "\n\rFichier: KORVANE.GDE Absent !\n\r"},
        {"KORVANE.AID", "pipe", true, "\n\rFichier: KORVANE.AID Absent !\n\r"},
        {"KORVANE.LCN", "/dev/null", true, "\n\rFichier: KORVANE.LCN Absent !\n\r"},
        {"KORVANE.AID", "pipe", false, "\n\rFichier: KORVANE.AID Absent !\n\r"},
        {"KORVANE.LCN", "folder", false, "\n\rFichier: KORVANE.LCN Absent !\n\r"},
        {"KORVANE.GDE", "/dev/null", false, "\n\rFichier: KORVANE.GDE Absent !\n\r"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.installed) {
            install_data();
        }
        const std::string file = (c.installed ? std::string(installed) : "") + c.file;
        std::remove(path(file).c_str());
        const std::string what = c.what;
        if (what == "folder") {
            std::filesystem::create_directory(path(file));
        } else if (what == "pipe") {
            ASSERT_EQ(mkfifo(path(file).c_str(), 0644), 0);
        } else {
            std::filesystem::create_symlink(what, path(file));
        }
        std::string errors;
        EXPECT_EQ(run_program_in_child([] { return run_program({"c"}); }, errors), 3)
            << file << " as " << c.what;
        EXPECT_EQ(errors, c.message) << file << " as " << c.what;
    }
}

TEST_F(DataFiles, LinkToARegularFileLoads) {
    std::filesystem::rename(path("KORVANE.LCN"), path("LESSON.TXT"));
    std::filesystem::create_symlink("LESSON.TXT", path("KORVANE.LCN"));
    EXPECT_EQ(load("KORVANE.LCN", 3), 0);
    EXPECT_NE(data_files().lesson_lines[150][0], 0);
}

TEST_F(DataFiles, ReadErrorIsDamage) {
    const long long guide = static_cast<long long>(read_file("KORVANE.GDE").size());
    const long long help = static_cast<long long>(read_file("KORVANE.AID").size());
    struct Case {
        long long after_bytes; // counted over the files in the order they are read
        const char* message;
    };
    const Case cases[] = {
        {0, "\n\rFichier: KORVANE.GDE Ab\x8Cm\x82 !\n\r"},
        {1000, "\n\rFichier: KORVANE.GDE Ab\x8Cm\x82 !\n\r"},
        {guide + 10, "\n\rFichier: KORVANE.AID Ab\x8Cm\x82 !\n\r"},
        {guide + help + 5000, "\n\rFichier: KORVANE.LCN Ab\x8Cm\x82 !\n\r"},
    };
    for (const Case& c : cases) {
        scripted_reset();
        scripted_fail_file_reads(c.after_bytes, EIO);
        EXPECT_EQ(run_program({"c"}), 4) << c.after_bytes;
        EXPECT_EQ(scripted_errors(), c.message) << c.after_bytes;
        EXPECT_FALSE(scripted_screen_taken());
    }
}

TEST_F(DataFiles, ConfigurationReadErrorKeepsNoLetters) {
    write_file("KORVANE.CFG", "NC");
    scripted_fail_file_reads(1, EIO);
    EXPECT_EQ(load("KORVANE.CFG", 0), 2);
    EXPECT_STREQ(data_files().config_letters, "") << "half the letters would choose the wrong mode";
}

} // namespace
