// A teacher's class folder (a class folder that holds KORVANE.INI) at start-up: each pupil's own
// display and calm modes over the class's defaults, the settings that change the start (calme,
// fichier), and a broken KORVANE.INI, reported before the screen is taken.
#include "console/calm_mode.h"
#include "console/keys.h"
#include "platform/scripted/scripted.h"
#include "shell/program_state.h"
#include "support/scenario.h"
#include "ui/pupil.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TeachersClass : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        write_file("KORVANE.INI", "# la classe de 4e B\n");
    }
    // The pupil whose account runs the program: its own configuration folder.
    void as_pupil(const std::string& name) const {
        scripted_set_environment("XDG_CONFIG_HOME", path(name).c_str());
    }
    // About box, keys on the main menu, then Escape and O.
    static int run_then_quit(const std::vector<int>& keys,
                             const std::vector<std::string>& arguments = {}) {
        scripted_key(' ');
        type_keys(keys);
        scripted_key(27);
        scripted_key('O');
        return run_program(arguments);
    }
    // The loader's buzz for a missing KORVANE.CFG: the falling tones before anything else.
    static bool started_with_the_buzz() {
        const auto& events = scripted_speaker();
        return events.size() > 2 && events[0].frequency == 100 && events[2].frequency == 99;
    }
};

constexpr int f3 = extended_key(scan_f3);

struct PupilRun {
    const char* pupil;
    std::vector<int> keys;
    int status;
    bool buzz;               // started without any configuration
    const char* own_written; // the pupil's KORVANE.CFG after the run
};

// The class's KORVANE.CFG, the teacher's and read-only to pupils, is each pupil's start until
// the pupil's own choice is kept in the pupil's own configuration folder; no pupil's exit writes
// it (nor fails on it).
TEST_F(TeachersClass, EachPupilKeepsAModeOfTheirOwnOverTheClassDefault) {
    write_file("KORVANE.CFG", "N");
    chmod(path("KORVANE.CFG").c_str(), 0444);
    const PupilRun runs[] = {
        {"alice", {f3}, 11, false, " "}, // the class's monochrome, then her colour
        {"bruno", {}, 1, false, "N"},    // the class's, kept as his own
        {"alice", {}, 11, false, " "},   // hers
        {"chloe", {f3, f3}, 1, false, "N"},
    };
    for (const PupilRun& run : runs) {
        SCOPED_TRACE(run.pupil);
        scripted_reset();
        reset_program_state();
        as_pupil(run.pupil);
        EXPECT_EQ(run_then_quit(run.keys), run.status) << "no writing notice waited";
        EXPECT_EQ(started_with_the_buzz(), run.buzz);
        EXPECT_EQ(read_file(std::string(run.pupil) + "/korvane/KORVANE.CFG"), run.own_written);
        EXPECT_EQ(read_file("KORVANE.CFG"), "N");
    }
}

TEST_F(TeachersClass, AClassWithoutADefaultStartsAsAFirstRunDoes) {
    as_pupil("alice");
    EXPECT_EQ(run_then_quit({}), 11);
    EXPECT_TRUE(started_with_the_buzz());
    EXPECT_EQ(read_file("alice/korvane/KORVANE.CFG"), " ");
    EXPECT_FALSE(file_exists("KORVANE.CFG"));
}

struct CalmCase {
    const char* what;
    const char* settings;    // KORVANE.INI
    const char* class_saved; // the class's KORVANE.CLM, nullptr: none
    const char* own_saved;   // the pupil's, nullptr: none
    std::vector<std::string> arguments;
    bool calm;
    const char* own_written; // the pupil's KORVANE.CLM after the run, nullptr: none
};

// Calm mode in a teacher's class: the pupil's own choice, then the class's KORVANE.CLM; "calme =
// oui" makes every run calm as a system that asks for little motion does, unless the pupil's
// own --calme=non says otherwise. The class's file is never written.
TEST_F(TeachersClass, CalmOfTheClassAndOfEachPupil) {
    const char* calm_class = "calme = oui\n";
    const CalmCase cases[] = {
        {"the class's choice", "", "1", nullptr, {}, true, nullptr},
        {"left by the pupil", "", "1", nullptr, {"--calme=non"}, false, "0"},
        {"the pupil's own first", "", "1", "0", {}, false, "0"},
        {"the pupil's own, no class's", "", nullptr, "1", {}, true, "1"},
        {"asked for by the pupil", "", "0", nullptr, {"--calme"}, true, "1"},
        {"the whole class", calm_class, nullptr, nullptr, {}, true, nullptr},
        {"the whole class, with letters", calm_class, nullptr, nullptr, {"nc"}, true, nullptr},
        // The pupil's refusal is kept, and holds in later runs too.
        {"the whole class, the pupil's own no",
         calm_class,
         nullptr,
         nullptr,
         {"--calme=non"},
         false,
         "0"},
        {"the whole class, the pupil's no of before", calm_class, nullptr, "0", {}, false, "0"},
        {"not the class", "calme = non\n", nullptr, nullptr, {}, false, nullptr},
    };
    for (const CalmCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        write_file("KORVANE.INI", c.settings);
        if (c.class_saved != nullptr) {
            write_file("KORVANE.CLM", c.class_saved);
        }
        as_pupil("pupil");
        if (c.own_saved != nullptr) {
            fs::create_directories(path("pupil/korvane"));
            write_file("pupil/korvane/KORVANE.CLM", c.own_saved);
        }
        bool calm_seen = false;
        scripted_set_wait_hook([&] { calm_seen = calm_seen || calm_mode(); });
        run_then_quit({}, c.arguments);
        EXPECT_EQ(calm_seen, c.calm);
        EXPECT_EQ(scripted_screen_held_still(), c.calm);
        if (c.own_written == nullptr) {
            EXPECT_FALSE(file_exists("pupil/korvane/KORVANE.CLM"));
        } else {
            EXPECT_EQ(read_file("pupil/korvane/KORVANE.CLM"), c.own_written);
        }
        EXPECT_EQ(file_exists("KORVANE.CLM"), c.class_saved != nullptr);
        if (c.class_saved != nullptr) {
            EXPECT_EQ(read_file("KORVANE.CLM"), c.class_saved);
        }
    }
}

// The class's score-sheet file is the record card's from the start.
TEST_F(TeachersClass, TheClassFileIsTheCardsFromTheStart) {
    write_file("KORVANE.INI", "fichier = 4B.SCR\n");
    as_pupil("pupil");
    scripted_set_idle_limit_us(3000000);
    scripted_key(' ');
    type_keys({extended_key(scan_f6 + 2)}); // the record card
    EXPECT_EQ(run_program(), -1) << "the card waits for more keys";
    EXPECT_EQ(row(12, 29, 22), "Fichier: 4B.SCR       ");
    EXPECT_EQ(std::string(pupil().sheet_file_name), "4B.SCR");
}

// A broken KORVANE.INI is reported line by line on the error output before the screen is taken;
// the program starts all the same, with what the good lines set.
TEST_F(TeachersClass, ABrokenFileIsReportedBeforeTheScreenAndTheProgramStarts) {
    write_file("KORVANE.INI", "calme = oui\nexamen = peut-\xC3\xAAtre\nbizarre = 1\n");
    as_pupil("pupil");
    std::string errors_at_the_screen;
    scripted_set_wait_hook([&] {
        if (scripted_screen_taken() && errors_at_the_screen.empty()) {
            errors_at_the_screen = scripted_errors();
        }
    });
    EXPECT_EQ(run_then_quit({}), 11);
    const std::string expected =
        "KORVANE.INI, ligne 2 : \xAE peut-\x88tre \xAF n'est pas une valeur de ce r\x82glage (oui "
        "ou non), ligne ignor\x82"
        "e.\n"
        "KORVANE.INI, ligne 3 : r\x82glage \xAE bizarre \xAF inconnu, ligne ignor\x82"
        "e.\n";
    EXPECT_EQ(errors_at_the_screen, expected);
    EXPECT_EQ(scripted_errors(), expected);
    EXPECT_TRUE(scripted_screen_held_still()) << "calme = oui still holds";
}

// Reported once only, and not for the usage text or --help, which start nothing.
TEST_F(TeachersClass, ABrokenFileIsNotReportedForTheUsageTextOrHelp) {
    write_file("KORVANE.INI", "bizarre = 1\n");
    EXPECT_EQ(run_program({"--help"}), 0);
    EXPECT_EQ(scripted_errors(), "");
    scripted_reset();
    reset_program_state();
    EXPECT_EQ(run_program({"a", "b"}), 2);
    EXPECT_EQ(scripted_errors(), usage_text());
}

} // namespace
