// Start-up, the command line, the configuration file and the one orderly exit.
#include "console/display_mode.h"
#include "platform/keyboard.h"
#include "platform/scripted/scripted.h"
#include "quiz_support.h"
#include "support/held_lock.h"
#include "support/scenario.h"
#include "ui/pupil.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

class StartUp : public Scenario {
  protected:
    // The names in the working folder besides the data and program files.
    std::set<std::string> other_files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            names.insert(entry.path().filename().string());
        }
        for (const char* known : {"KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN", "korvane"}) {
            names.erase(known);
        }
        return names;
    }
    mode_t mode_of(const std::string& name) const {
        struct stat status {};
        lstat(path(name).c_str(), &status);
        return status.st_mode & 07777;
    }
    // Dismisses the About box, then leaves from the main menu with Escape and O.
    static void script_about_then_quit() {
        scripted_key(' ');
        scripted_key(27);
        scripted_key('O');
    }
};

const char farewell[] = "Les auteurs vous remercient d'avoir utilis\x82 ce programme.";

struct ArgumentCase {
    std::vector<std::string> arguments;
    int status;
    bool lcd;
    const char* config_written; // nullptr: the run ends before the screen is taken
};

TEST_F(StartUp, CommandLineTable) {
    const ArgumentCase cases[] = {
        {{"NC"}, 0, false, "NC"},        {{"cn"}, 0, false, "NC"},    {{"Lc"}, 0, true, "NC"},
        {{"cl"}, 0, true, "NC"},         {{"lcd"}, 0, true, "NC"},    {{"c"}, 10, false, "C"},
        {{"Couleur"}, 10, false, "C"},   {{"c1"}, 10, false, "C"},    {{"n"}, 1, false, "N"},
        {{"N2"}, 1, false, "N"},         {{"l"}, 1, true, "N"},       {{"x"}, 2, false, nullptr},
        {{"/c"}, 2, false, nullptr},     {{"-c"}, 2, false, nullptr}, {{""}, 2, false, nullptr},
        {{"c", "n"}, 2, false, nullptr},
    };
    for (const ArgumentCase& c : cases) {
        TearDown();
        SetUp();
        write_file("KORVANE.CFG", "N");
        script_about_then_quit();
        const int status = run_program(c.arguments);
        const std::string label = c.arguments.empty() ? "" : c.arguments[0];
        EXPECT_EQ(status, c.status) << label;
        EXPECT_EQ(attr_frame() == 0x70, c.lcd) << label;
        if (c.config_written != nullptr) {
            EXPECT_EQ(read_file("KORVANE.CFG"), c.config_written) << label;
            EXPECT_TRUE(scripted_screen_given_back()) << label;
        } else {
            EXPECT_EQ(read_file("KORVANE.CFG"), "N") << label << ": not rewritten";
            EXPECT_FALSE(scripted_screen_taken()) << label;
        }
    }
}

// The scripted backend hands every argument over whole, however many and however long.
TEST_F(StartUp, EveryArgumentReachesTheProgram) {
    static std::vector<std::string> seen;
    static bool ends_with_null = false;
    const auto record = [](int argc, char** argv) {
        seen.assign(argv, argv + argc);
        ends_with_null = argv[argc] == nullptr;
    };
    std::vector<std::string> arguments = {"korvane"};
    for (int i = 1; i <= 11; ++i) {
        arguments.push_back("argument-" + std::to_string(i));
    }
    arguments.push_back(std::string(100, 'x'));
    EXPECT_EQ(scripted_run_main(record, arguments), -2);
    EXPECT_EQ(seen, arguments);
    EXPECT_TRUE(ends_with_null);

    EXPECT_EQ(run_program({"a", "b", "c", "d", "e", "f", "g", "h", "i"}), 2)
        << "more than one argument prints the usage";
}

TEST_F(StartUp, UsageTextIsGuideLines14To24) {
    // After a bad command line it is an error message.
    EXPECT_EQ(run_program({"x"}), 2);
    EXPECT_EQ(scripted_errors(), usage_text());
    EXPECT_EQ(scripted_console(), "");
}

TEST_F(StartUp, AskedForOutputThatFailsToBeWrittenIsAFailure) {
    // The usage text or the version into a full disk or a closed file: said on the error
    // output, status 7; a bad command line keeps its status 2.
    const struct {
        const char* argument;
        int status;
    } cases[] = {{"--help", 7}, {"--version", 7}, {"x", 2}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        scripted_fail_console_output(ENOSPC);
        EXPECT_EQ(run_program({c.argument}), c.status) << c.argument;
        const bool said = scripted_errors().find("korvane : erreur d'") != std::string::npos;
        EXPECT_EQ(said, c.status == 7) << c.argument << ": " << scripted_errors();
        EXPECT_EQ(scripted_console(), "");
    }
}

TEST_F(StartUp, TerminalWindowForTheDesktopsMenu) {
    // The program goes to a terminal window of its own, which needs no data file here; where
    // none can be opened, it says so.
    std::filesystem::remove(path("KORVANE.GDE"));
    EXPECT_EQ(run_program({"--terminal"}), 8);
    EXPECT_EQ(scripted_terminal_windows(), 1);
    EXPECT_NE(scripted_errors().find("aucun terminal"), std::string::npos) << scripted_errors();
    EXPECT_FALSE(scripted_screen_taken());
    EXPECT_FALSE(file_exists("KORVANE.CFG"));
}

TEST_F(StartUp, MemoryReportEndsWithStatus6) {
    EXPECT_EQ(run_program({"m"}), 6);
    EXPECT_EQ(scripted_memory_reports(), 1);
    EXPECT_FALSE(scripted_screen_taken());
    EXPECT_FALSE(file_exists("KORVANE.CFG"));
}

struct ConfigCase {
    const char* content; // nullptr: no file
    int mode;
};

TEST_F(StartUp, ConfigurationFile) {
    const ConfigCase cases[] = {
        {"NC\r\n", 0}, {"N\nC", 0}, {"N", 1}, {"C", 10},     {" ", 11},
        {"nc", 11},    {"CN", 11},  {"", 11}, {nullptr, 11},
    };
    const char* const letters[12] = {"NC", "N", "", "", "", "", "", "", "", "", "C", " "};
    for (const ConfigCase& c : cases) {
        TearDown();
        SetUp();
        if (c.content != nullptr) {
            write_file("KORVANE.CFG", c.content);
        }
        script_about_then_quit();
        EXPECT_EQ(run_program(), c.mode) << (c.content ? c.content : "missing");
        EXPECT_EQ(read_file("KORVANE.CFG"), letters[c.mode]);
        EXPECT_EQ(other_files(), std::set<std::string>{"KORVANE.CFG"}) << "no temporary file";
    }
}

TEST_F(StartUp, MissingConfigurationBuzzesBeforeAnythingIsDrawn) {
    script_about_then_quit();
    EXPECT_EQ(run_program(), 11);
    const auto& events = scripted_speaker();
    ASSERT_GE(events.size(), 120u);
    EXPECT_EQ(events[0].frequency, 100);
    EXPECT_EQ(events[118].frequency, 41);
}

TEST_F(StartUp, FarewellAfterTheScreenIsGivenBack) {
    script_about_then_quit();
    run_program({"c"});
    EXPECT_EQ(scripted_console(), std::string("\n\r\x1b[1;12H") + farewell + "\n\r");
}

TEST_F(StartUp, ModeChangesAreSavedAtQuit) {
    scripted_key(' ');
    scripted_extended(0x3C);
    scripted_key(27);
    scripted_key('O');
    EXPECT_EQ(run_program({"lc"}), 1) << "F2 from LCD mode 0 switches the sound on";

    TearDown();
    SetUp();
    scripted_key(' ');
    scripted_extended(0x3D);
    scripted_key(27);
    scripted_key('O');
    EXPECT_EQ(run_program(), 1);
    EXPECT_EQ(read_file("KORVANE.CFG"), "N");
}

TEST_F(StartUp, PlatformsNameFillsTheCardCutToItsWidths) {
    scripted_set_pupil_name(cp437("Dupré-Lajoinie"), cp437("Marie-Léa"));
    scripted_key(' ');
    // On the record card the pupil still changes the name: an X typed before it.
    scripted_extended(0x42);
    scripted_extended(0x40);
    scripted_key('X');
    scripted_key(13);
    scripted_extended(0x3F);
    scripted_key(27);
    scripted_key('O');
    ScreenLog log;
    EXPECT_EQ(run_program({"c"}), 10);
    EXPECT_TRUE(log.any([](const ScreenShot& s) {
        return s.text(18, 9, 16) == cp437("Nom: Dupré-Lajoi") &&
               s.text(18, 55, 16) == cp437("Prénom: Marie-Lé");
    })) << "the main menu's title screen shows the names, 11 and 8 characters wide";
    EXPECT_EQ(pupil().student_name, cp437("XDupré-Lajo"));
    EXPECT_EQ(pupil().student_first_name, cp437("Marie-Lé"));
}

// Where the program may be ended without its exit (the page), the mode a key chose is in the
// file before any quit: the runs below end with their script, never through the exit. The
// terminal keeps the mode for its exit.
TEST_F(StartUp, ModeChangesAreKeptAtOnceWhereTheExitCanBeSkipped) {
    constexpr int f2 = extended_key(scan_f2);
    constexpr int f3 = extended_key(scan_f3);
    constexpr int f5 = extended_key(scan_f5);
    constexpr int f6 = extended_key(scan_f6);
    constexpr int f8 = extended_key(scan_f6 + 2);
    struct Case {
        const char* name;
        bool skippable;
        std::vector<int> keys; // after the About box
        const char* kept;      // nullptr: no file
    };
    const Case cases[] = {
        {"F3", true, {f3}, "N"},
        {"F3 twice", true, {f3, f3}, " "},
        {"F2", true, {f2}, "C"},
        {"F2 in a prompt", true, {27, f2}, "C"},
        {"F2 in the line editor", true, {f8, f6, f2}, "C"},
        {"F3 on the record card", true, {f8, f3}, "N"},
        {"L to the LCD palette keeps the mode", true, {'L'}, nullptr},
        {"L out of the LCD palette", true, {'l', 'L'}, "N"},
        {"F3 and F2 in the terminal", false, {f3, f2, f5}, nullptr},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        scripted_set_exit_can_be_skipped(c.skippable);
        bool patience_seen = false;
        scripted_set_wait_hook([&] {
            patience_seen = patience_seen || row(24).find("Patience") != std::string::npos;
        });
        scripted_key(' ');
        type_keys(c.keys);
        EXPECT_EQ(run_program(), -1) << c.name << ": the script ran out, the program never quit";
        if (c.kept == nullptr) {
            EXPECT_FALSE(file_exists("KORVANE.CFG")) << c.name;
        } else {
            EXPECT_EQ(read_file("KORVANE.CFG"), c.kept) << c.name;
        }
        EXPECT_FALSE(patience_seen) << c.name << ": a key's write shows no notice";
        EXPECT_EQ(other_files().count("KORVANE.CFG.tmp"), 0u) << c.name;
    }
}

// A write that fails at once shows nothing then; the exit writes again and shows the failure.
TEST_F(StartUp, AModeKeptAtOnceThatCannotBeWrittenIsLeftToTheExit) {
    std::filesystem::create_directory(path("KORVANE.CFG"));
    scripted_set_exit_can_be_skipped(true);
    int notices = 0;
    bool shown = false;
    scripted_set_wait_hook([&] {
        const bool now = row(12).find("Probl") != std::string::npos;
        notices += now && !shown;
        shown = now;
    });
    scripted_key(' ');
    scripted_extended(scan_f3);
    scripted_key(27);
    scripted_key('O');
    scripted_key(' ');
    EXPECT_EQ(run_program({"c"}), 0);
    EXPECT_EQ(scripted_keys_left(), 0) << "only the exit's notice waited for Space";
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(other_files(), std::set<std::string>{"KORVANE.CFG"}) << "no temporary file";
}

TEST_F(StartUp, CtrlBreakQuitsInTheOrderlyWay) {
    scripted_key(' ');
    scripted_key(3);
    EXPECT_EQ(run_program({"c"}), 10);
    EXPECT_EQ(read_file("KORVANE.CFG"), "C");
    EXPECT_TRUE(scripted_screen_given_back());
    EXPECT_NE(scripted_console().find(farewell), std::string::npos);
}

TEST_F(StartUp, CtrlBreakBeforeTheScreenEndsAtOnce) {
    // No configuration file: the loader's buzz polls the keyboard and meets the break.
    scripted_key(3);
    EXPECT_EQ(run_program(), 130);
    EXPECT_FALSE(scripted_screen_taken());
    EXPECT_EQ(scripted_console(), "");
    EXPECT_FALSE(file_exists("KORVANE.CFG"));
}

TEST_F(StartUp, UnwritableConfigurationStillQuits) {
    std::filesystem::create_directory(path("KORVANE.CFG"));
    script_about_then_quit();
    scripted_key(' ');
    EXPECT_EQ(run_program({"c"}), 10);
    EXPECT_EQ(scripted_keys_left(), 0) << "the writing notice waited for Space";
    EXPECT_EQ(other_files(), std::set<std::string>{"KORVANE.CFG"}) << "no temporary file";
}

TEST_F(StartUp, WriteProtectedConfigurationIsLeftAlone) {
    // No write permission for anyone: not even the superuser replaces it.
    for (const mode_t mode : {0444, 0400, 0500}) {
        TearDown();
        SetUp();
        write_file("KORVANE.CFG", "NC");
        chmod(path("KORVANE.CFG").c_str(), mode);
        script_about_then_quit();
        scripted_key(' ');
        EXPECT_EQ(run_program({"c"}), 10) << std::oct << mode;
        EXPECT_EQ(scripted_keys_left(), 0) << "the writing notice waited for Space";
        EXPECT_NE(scripted_console().find(farewell), std::string::npos) << "the run still ends";
        EXPECT_EQ(read_file("KORVANE.CFG"), "NC") << std::oct << mode;
        EXPECT_EQ(mode_of("KORVANE.CFG"), mode);
        EXPECT_EQ(other_files(), std::set<std::string>{"KORVANE.CFG"});
    }
}

TEST_F(StartUp, OneSpaceAnswersTheWritingNoticeWhileItsBuzzSounds) {
    // The notice is on screen from its first moment; its buzz (0.6 s) follows. A Space typed
    // 0.3 s after it appears, buzz or not, is the pupil's answer.
    for (const char* argument : {"c", "n"}) {
        TearDown();
        SetUp();
        write_file("KORVANE.CFG", "NC");
        chmod(path("KORVANE.CFG").c_str(), 0444);
        script_about_then_quit();
        long long notice_at = -1;
        scripted_set_wait_hook([&] {
            if (notice_at < 0 && row(12, 29, 22) == cp437("Problèmes d'Écriture !")) {
                notice_at = scripted_now_us();
                scripted_key_at(notice_at + 300000, ' ');
            }
        });
        const int status = run_program({argument});
        EXPECT_GE(notice_at, 0) << argument;
        EXPECT_EQ(status, std::string(argument) == "c" ? 10 : 1)
            << argument << ": one Space ends the program\n"
            << screen_dump();
        EXPECT_EQ(scripted_keys_left(), 0) << argument;
    }
}

TEST_F(StartUp, WritableConfigurationKeepsItsMode) {
    for (const mode_t mode : {0600, 0640, 0664, 0666}) {
        TearDown();
        SetUp();
        write_file("KORVANE.CFG", "NC");
        chmod(path("KORVANE.CFG").c_str(), mode);
        script_about_then_quit();
        EXPECT_EQ(run_program({"c"}), 10) << std::oct << mode;
        EXPECT_EQ(scripted_keys_left(), 0) << "no notice waited";
        EXPECT_EQ(read_file("KORVANE.CFG"), "C");
        EXPECT_EQ(mode_of("KORVANE.CFG"), mode);
        EXPECT_EQ(other_files(), std::set<std::string>{"KORVANE.CFG"}) << "no temporary file";
    }
}

TEST_F(StartUp, TemporaryConfigurationNeverFollowsALink) {
    // Links lying in wait under temporary names that a quit might pick; none may be written
    // through, and each is left as it was.
    write_file("VICTIM", "precious");
    for (const char* name : {"KORVANE.CF$", "KORVANE.CFG.tmp", "KORVANE.CFG~"}) {
        std::filesystem::create_symlink("VICTIM", path(name));
    }
    script_about_then_quit();
    EXPECT_EQ(run_program({"c"}), 10);
    EXPECT_EQ(read_file("VICTIM"), "precious");
    EXPECT_EQ(read_file("KORVANE.CFG"), "C");
    EXPECT_FALSE(std::filesystem::is_symlink(path("KORVANE.CFG")));
    EXPECT_EQ(other_files(), (std::set<std::string>{"KORVANE.CFG", "KORVANE.CF$", "KORVANE.CFG.tmp",
                                                    "KORVANE.CFG~", "VICTIM"}));
}

TEST_F(StartUp, LeftoverTemporaryConfigurationsGoAtStart) {
    // Quits killed as they wrote KORVANE.CFG left their temporary files; the next start removes
    // them, but not one that a running copy is writing, nor what only looks like one.
    write_file("KORVANE.CFG", "NC");
    const std::set<std::string> leftovers = {"KORVANE.CFG.Ab1Cd2", "KORVANE.CFG.Zz9Zz9"};
    const std::set<std::string> kept = {
        "KORVANE.CFG",         "KORVANE.CFG.Wr1Te2", "KORVANE.CFG.bak",
        "KORVANE.CFG.Ab1Cd2e", "KORVANE.CFG.A-1Cd_", "korvane.cfg.Ab1Cd2",
        "KORVANE.CFG.Folder",  "KORVANE.CFG.Linked", "VICTIM"};
    for (const std::string& name : leftovers) {
        write_file(name, "C");
    }
    for (const std::string& name : kept) {
        if (name == "KORVANE.CFG.Folder") {
            std::filesystem::create_directory(path(name));
        } else if (name == "KORVANE.CFG.Linked") {
            std::filesystem::create_symlink("VICTIM", path(name));
        } else if (name != "KORVANE.CFG") {
            write_file(name, "x");
        }
    }
    const HeldByAnotherProgram writer(path("KORVANE.CFG.Wr1Te2"));
    ASSERT_TRUE(writer.holding());
    std::set<std::string> at_the_about_box;
    scripted_set_wait_hook([&] {
        if (at_the_about_box.empty() && row(24).find("Barre d'Espacement") != std::string::npos) {
            at_the_about_box = other_files();
        }
    });
    script_about_then_quit();
    EXPECT_EQ(run_program({"c"}), 10);
    EXPECT_EQ(at_the_about_box, kept) << "gone as the program starts";
    EXPECT_EQ(other_files(), kept);
    EXPECT_EQ(read_file("KORVANE.CFG.Wr1Te2"), "x");
    EXPECT_EQ(read_file("VICTIM"), "x");

    // With the installed data, the leftovers are in the configuration folder, and files with
    // such names in the current folder are none of the program's.
    TearDown();
    SetUp();
    install_data();
    scripted_set_environment("XDG_CONFIG_HOME", path("xdg").c_str());
    std::filesystem::create_directories(path("xdg/korvane"));
    write_file("xdg/korvane/KORVANE.CFG.Qw1Er2", "C");
    write_file("KORVANE.CFG.Qw1Er2", "mine");
    script_about_then_quit();
    EXPECT_EQ(run_program({"c"}), 10);
    EXPECT_FALSE(file_exists("xdg/korvane/KORVANE.CFG.Qw1Er2"));
    EXPECT_EQ(read_file("xdg/korvane/KORVANE.CFG"), "C");
    EXPECT_EQ(read_file("KORVANE.CFG.Qw1Er2"), "mine");
}

TEST_F(StartUp, LinkedConfigurationReplacesTheFileItNames) {
    // A configuration kept elsewhere and linked in stays linked: the file it names is replaced.
    std::filesystem::create_directory(path("shared"));
    write_file("shared/KORVANE.CFG", "NC");
    std::filesystem::create_symlink("shared/KORVANE.CFG", path("KORVANE.CFG"));
    script_about_then_quit();
    EXPECT_EQ(run_program(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("KORVANE.CFG")));
    EXPECT_EQ(read_file("shared/KORVANE.CFG"), "NC");
    TearDown();
    SetUp();
    std::filesystem::create_directory(path("shared"));
    write_file("shared/KORVANE.CFG", "NC");
    std::filesystem::create_symlink("shared/KORVANE.CFG", path("KORVANE.CFG"));
    script_about_then_quit();
    EXPECT_EQ(run_program({"c"}), 10);
    EXPECT_TRUE(std::filesystem::is_symlink(path("KORVANE.CFG")));
    EXPECT_EQ(read_file("shared/KORVANE.CFG"), "C");
    std::set<std::string> shared;
    for (const auto& entry : std::filesystem::directory_iterator(path("shared"))) {
        shared.insert(entry.path().filename().string());
    }
    EXPECT_EQ(shared, std::set<std::string>{"KORVANE.CFG"}) << "the temporary file went beside it";
}

} // namespace
