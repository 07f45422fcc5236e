// Where the data files, KORVANE.CFG and the score sheets are found; the command-line
// conventions (--help, --version) and NO_COLOR.
#include "console/display_mode.h"
#include "platform/scripted/scripted.h"
#include "quiz/test_run.h"
#include "record_card/score_sheet.h"
#include "support/scenario.h"
#include "ui/data_files.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileLookup : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        scripted_set_environment("HOME", path("home").c_str());
    }
    // Dismisses the About box, then leaves from the main menu with Escape and O.
    static int run_and_quit(const std::vector<std::string>& arguments = {}) {
        scripted_key(' ');
        scripted_key(27);
        scripted_key('O');
        return run_program(arguments);
    }
    // Gives a data file a first line of its own, to tell which copy was read.
    void mark(const std::string& name, const std::string& first_line) const {
        const std::string text = read_file(name);
        write_file(name, first_line + text.substr(text.find('\n')));
    }
    static std::string first_guide_line() { return data_files().guide_lines[0]; }
};

TEST_F(FileLookup, FolderSetUpByHandKeepsEverythingBesideTheData) {
    install_data();
    for (const char* name : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"}) {
        fs::copy_file(path(std::string(installed) + name), path(name));
    }
    mark("KORVANE.GDE", "Guide de la classe");
    write_file("KORVANE.CFG", "C");
    scripted_set_environment("XDG_CONFIG_HOME", path("xdg").c_str());
    EXPECT_EQ(run_and_quit(), 10) << "KORVANE.CFG read beside the data";
    EXPECT_EQ(first_guide_line(), "Guide de la classe");
    EXPECT_EQ(read_file("KORVANE.CFG"), "C");
    EXPECT_FALSE(fs::exists(path("xdg"))) << "nothing written in the configuration folder";
    EXPECT_FALSE(fs::exists(path("home")));
}

TEST_F(FileLookup, InstalledDataAndTheUsersConfigurationFolder) {
    install_data();
    mark(std::string(installed) + "KORVANE.GDE", "Guide install\x82");
    scripted_set_environment("XDG_CONFIG_HOME", path("xdg").c_str());
    EXPECT_EQ(run_and_quit(), 11);
    EXPECT_EQ(first_guide_line(), "Guide install\x82");
    EXPECT_EQ(read_file("xdg/korvane/KORVANE.CFG"), " ") << "made at the first save";
    struct stat made {};
    ASSERT_EQ(stat(path("xdg/korvane").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    EXPECT_FALSE(file_exists("KORVANE.CFG"));
    EXPECT_EQ(std::distance(fs::directory_iterator(path("xdg/korvane")), fs::directory_iterator()),
              1)
        << "no temporary file beside it";

    // The next run reads the mode saved there, and saves the new one there too.
    TearDown();
    SetUp();
    install_data();
    scripted_set_environment("XDG_CONFIG_HOME", path("xdg").c_str());
    fs::create_directories(path("xdg/korvane"));
    write_file("xdg/korvane/KORVANE.CFG", "NC");
    scripted_key(' ');
    scripted_extended(0x3C); // F2: sound on
    scripted_key(27);
    scripted_key('O');
    EXPECT_EQ(run_program(), 1);
    EXPECT_EQ(read_file("xdg/korvane/KORVANE.CFG"), "N");
    EXPECT_FALSE(file_exists("KORVANE.CFG"));
}

struct ConfigFolderCase {
    const char* xdg_config_home; // nullptr: not set
    bool home_set;
    const char* written; // where KORVANE.CFG is found at the end, nullptr: nowhere
};

TEST_F(FileLookup, ConfigurationFolderFromTheEnvironment) {
    const ConfigFolderCase cases[] = {
        {"xdg", true, "xdg/korvane/KORVANE.CFG"},
        {nullptr, true, "home/.config/korvane/KORVANE.CFG"},
        {"", true, "home/.config/korvane/KORVANE.CFG"},
        {"relative/folder", true, "home/.config/korvane/KORVANE.CFG"},
        {"xdg", false, "xdg/korvane/KORVANE.CFG"},
        {nullptr, false, nullptr},
    };
    for (const ConfigFolderCase& c : cases) {
        TearDown();
        SetUp();
        install_data();
        const std::string label = c.xdg_config_home ? c.xdg_config_home : "(unset)";
        if (c.xdg_config_home != nullptr) {
            const std::string value = std::string(c.xdg_config_home) == "xdg"
                                          ? path("xdg")
                                          : std::string(c.xdg_config_home);
            scripted_set_environment("XDG_CONFIG_HOME", value.c_str());
        }
        if (!c.home_set) {
            scripted_set_environment("HOME", nullptr);
        }
        scripted_key(' ');
        scripted_key(27);
        scripted_key('O');
        scripted_key(' '); // the writing notice, when there is nowhere to write
        EXPECT_EQ(run_program({"c"}), 10) << label;
        if (c.written != nullptr) {
            EXPECT_EQ(read_file(c.written), "C") << label;
        }
        EXPECT_EQ(scripted_keys_left(), c.written != nullptr ? 1 : 0)
            << label << ": the writing notice waits for Space only when there is nowhere to write";
        EXPECT_FALSE(file_exists("KORVANE.CFG")) << label;
        EXPECT_FALSE(fs::exists(path("relative"))) << label;
    }
}

TEST_F(FileLookup, FolderSetUpByHandIsUsedEvenWithAFileMissing) {
    // A class folder that lost a data file says which one, rather than starting on the
    // installed files with the class's KORVANE.CFG left unread.
    const struct {
        std::vector<std::string> present;
        const char* missing; // the first one lacking
    } cases[] = {
        {{"KORVANE.GDE", "KORVANE.AID"}, "KORVANE.LCN"},
        {{"KORVANE.GDE", "KORVANE.LCN"}, "KORVANE.AID"},
        {{"KORVANE.AID", "KORVANE.LCN"}, "KORVANE.GDE"},
        {{"KORVANE.LCN"}, "KORVANE.GDE"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        install_data();
        for (const std::string& name : c.present) {
            fs::copy_file(path(std::string(installed) + name), path(name));
        }
        write_file("KORVANE.CFG", "N");
        scripted_set_environment("XDG_CONFIG_HOME", path("xdg").c_str());
        EXPECT_EQ(run_and_quit(), 3) << c.missing;
        EXPECT_EQ(scripted_errors(), std::string("\n\rFichier: ") + c.missing + " Absent !\n\r");
        EXPECT_FALSE(scripted_screen_taken()) << c.missing;
        EXPECT_EQ(read_file("KORVANE.CFG"), "N");
        EXPECT_FALSE(fs::exists(path("xdg"))) << c.missing;
    }
}

TEST_F(FileLookup, ConfiguredDataFolderWhenNoneIsBesideTheProgram) {
    install_data();
    fs::rename(path("install/share"), path("configured"));
    scripted_set_configured_data_folder(path("configured/korvane"));
    mark("configured/korvane/KORVANE.GDE", "Guide configur\x82");
    EXPECT_EQ(run_and_quit({"c"}), 10);
    EXPECT_EQ(first_guide_line(), "Guide configur\x82");

    TearDown();
    SetUp();
    install_data();
    fs::remove_all(path("install/share"));
    EXPECT_EQ(run_and_quit({"c"}), 3);
    EXPECT_EQ(scripted_errors(), "\n\rFichier: KORVANE.GDE Absent !\n\r");
}

TEST_F(FileLookup, ProgramFileCheckedByItsOwnName) {
    const struct {
        const char* program; // below the working folder
        int status;
    } cases[] = {
        {"install/bin/korvane", 11},
        {"elsewhere/korvane", 11},
        {"install/bin/korvane2", 5},
        {"install/bin/KORVANE", 5},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        install_data();
        // A program elsewhere finds no data beside it and takes the configured folder.
        scripted_set_configured_data_folder(path(installed));
        scripted_set_program_file(path(c.program));
        EXPECT_EQ(run_and_quit(), c.status) << c.program;
        if (c.status == 5) {
            EXPECT_EQ(scripted_errors(), "\n\rFichier: korvane Renomm\x82 !\n\r");
        }
    }
}

TEST_F(FileLookup, ScoreSheetStaysInTheCurrentFolder) {
    install_data();
    scripted_set_environment("XDG_CONFIG_HOME", path("xdg").c_str());
    test_state().score = 70;
    test_state().questions_asked = 75;
    test_state().question_count = 75;
    test_state().test_subject = 2;
    on_screen([] {
        choose_folders();
        output_score_sheet(sheet_save);
    });
    EXPECT_TRUE(file_exists("KORVANE.SCR"));
    EXPECT_FALSE(fs::exists(path("xdg")));
    EXPECT_FALSE(file_exists(std::string(installed) + "KORVANE.SCR"));
}

TEST_F(FileLookup, HelpAndVersion) {
    EXPECT_EQ(run_program({"--help"}), 0);
    EXPECT_EQ(scripted_console(), usage_text());
    EXPECT_FALSE(scripted_screen_taken());
    EXPECT_FALSE(file_exists("KORVANE.CFG"));

    const struct {
        std::vector<std::string> arguments;
        int status;
    } others[] = {{{"--help", "x"}, 2}, {{"--HELP"}, 2}, {{"--versions"}, 2}, {{"-h"}, 2}};
    for (const auto& c : others) {
        TearDown();
        SetUp();
        EXPECT_EQ(run_program(c.arguments), c.status) << c.arguments[0];
        EXPECT_EQ(scripted_errors(), usage_text()) << c.arguments[0];
        EXPECT_EQ(scripted_console(), "") << c.arguments[0];
    }

    // The version needs no data file.
    TearDown();
    SetUp();
    fs::remove(path("KORVANE.GDE"));
    EXPECT_EQ(run_program({"--version"}), 0);
    EXPECT_EQ(scripted_console(), "korvane " KORVANE_TEST_VERSION "\n");
    EXPECT_TRUE(scripted_speaker().empty());
    EXPECT_FALSE(scripted_screen_taken());
}

struct NoColourCase {
    const char* no_color;   // nullptr: not set
    const char* argument;   // nullptr: none
    const char* config;     // KORVANE.CFG before the run
    std::vector<int> scans; // function keys pressed on the main menu
    int frame;              // attr_frame at the end
    int status;
    const char* config_after;
};

TEST_F(FileLookup, NoColourGivesMonochromeWhenNoArgumentChooses) {
    const NoColourCase cases[] = {
        {"1", nullptr, " ", {}, 0x7F, 1, " "},
        {"yes", nullptr, "C", {}, 0x7F, 0, "C"},
        {"1", nullptr, "NC", {}, 0x7F, 0, "NC"},
        {"", nullptr, " ", {}, 0x3E, 11, " "},
        {nullptr, nullptr, " ", {}, 0x3E, 11, " "},
        {"1", "c", " ", {}, 0x3E, 10, "C"},
        {"1", "l", " ", {}, 0x70, 1, "N"},
        // The user's own switch is saved: F3 back to colour, or F3 twice to monochrome.
        {"1", nullptr, " ", {0x3D}, 0x3E, 11, " "},
        {"1", nullptr, "C", {0x3D, 0x3D}, 0x7F, 0, "NC"},
        // Only the display: F2 still saves the sound.
        {"1", nullptr, " ", {0x3C}, 0x7F, 0, "C"},
    };
    for (const NoColourCase& c : cases) {
        TearDown();
        SetUp();
        const std::string label = std::string(c.no_color ? c.no_color : "(unset)") + " " +
                                  (c.argument ? c.argument : "") + " [" + c.config + "]";
        if (c.no_color != nullptr) {
            scripted_set_environment("NO_COLOR", c.no_color);
        }
        write_file("KORVANE.CFG", c.config);
        scripted_key(' ');
        for (int scan : c.scans) {
            scripted_extended(scan);
        }
        scripted_key(27);
        scripted_key('O');
        std::vector<std::string> arguments;
        if (c.argument != nullptr) {
            arguments.push_back(c.argument);
        }
        EXPECT_EQ(run_program(arguments), c.status) << label;
        EXPECT_EQ(attr_frame(), c.frame) << label;
        EXPECT_EQ(read_file("KORVANE.CFG"), c.config_after) << label;
    }
}

} // namespace
