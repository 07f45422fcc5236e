// Calm mode: how it is asked for on the command line, kept in KORVANE.CLM beside KORVANE.CFG
// and taken from the system's wish for little motion or a screen reader at work; and what it
// holds still: the idle main
// menu, the shuffle's flying names, the zoom's frames, blinking. Tones and pauses stay.
#include "console/calm_mode.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "quiz/score.h"
#include "quiz/test_run.h"
#include "quiz_support.h"
#include "shell/main_menu.h"
#include "support/scenario.h"
#include "ui/key_bars.h"
#include "ui/title_screen.h"

#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

class Calm : public Scenario {
  protected:
    // The names in the working folder besides the data and program files.
    std::set<std::string> other_files() const {
        std::set<std::string> names;
        for (const char* name : {"KORVANE.CFG", "KORVANE.CLM"}) {
            if (file_exists(name)) {
                names.insert(name);
            }
        }
        return names;
    }
    // About box, then Escape and O on the main menu.
    static void script_about_then_quit() {
        scripted_key(' ');
        scripted_key(27);
        scripted_key('O');
    }
};

struct CalmCase {
    std::vector<std::string> arguments;
    const char* saved;   // KORVANE.CLM before the run, nullptr: none
    bool prefers_calm;   // the system asks for little motion
    int status;          // 2: the usage text
    bool calm;           // calm during the run
    const char* written; // KORVANE.CLM after the run, nullptr: none
    bool reader = false; // a screen reader reads the screen
};

TEST_F(Calm, CommandLineSavedChoiceAndTheSystemsWish) {
    const CalmCase cases[] = {
        // Never asked for: no file is made for it.
        {{}, nullptr, false, 1, false, nullptr},
        {{"nc"}, nullptr, false, 0, false, nullptr},
        // Asked for, alone (the mode as KORVANE.CFG says) or beside the letters, either order.
        {{"--calme"}, nullptr, false, 1, true, "1"},
        {{"nc", "--calme"}, nullptr, false, 0, true, "1"},
        {{"--calme", "lc"}, nullptr, false, 0, true, "1"},
        // Kept: later runs are calm, whatever the letters say, until --calme=non.
        {{}, "1", false, 1, true, "1"},
        {{"c"}, "1", false, 10, true, "1"},
        {{"--calme=non"}, "1", false, 1, false, "0"},
        {{"n", "--calme=non"}, "0", false, 1, false, "0"},
        {{}, "0", false, 1, false, "0"},
        // Only its first byte counts; anything else is the mode never chosen.
        {{}, "1\r\n", false, 1, true, "1\r\n"},
        {{}, "x", false, 1, false, "x"},
        {{}, "", false, 1, false, ""},
        // The system's wish: calm for this run, the saved choice left as it was; the pupil's
        // own word wins.
        {{}, nullptr, true, 1, true, nullptr},
        {{"c"}, "0", true, 10, true, "0"},
        {{"--calme=non"}, nullptr, true, 1, false, "0"},
        // A screen reader: calm for this run, unless the pupil leaves calm mode, now or in an
        // earlier run (which is kept, as a choice is).
        {{}, nullptr, false, 1, true, nullptr, true},
        {{"c"}, nullptr, false, 10, true, nullptr, true},
        {{}, "x", false, 1, true, "x", true},
        {{}, "1", false, 1, true, "1", true},
        {{"--calme=non"}, nullptr, false, 1, false, "0", true},
        {{"--calme=non"}, "1", false, 1, false, "0", true},
        {{}, "0", false, 1, false, "0", true},
        {{"--calme"}, "0", false, 1, true, "1", true},
        // Not the option, or twice: the usage text, nothing drawn or written.
        {{"--calme", "--calme"}, nullptr, false, 2, false, nullptr},
        {{"--calme", "--calme=non"}, "1", false, 2, false, "1"},
        {{"--calmer"}, nullptr, false, 2, false, nullptr},
        {{"-calme"}, nullptr, false, 2, false, nullptr},
        {{"--calme", "x"}, nullptr, false, 2, false, nullptr},
        {{"--calme", "c", "n"}, nullptr, false, 2, false, nullptr},
    };
    for (const CalmCase& c : cases) {
        TearDown();
        SetUp();
        std::string label;
        for (const std::string& argument : c.arguments) {
            label += argument + " ";
        }
        label += c.saved ? std::string("(saved ") + c.saved + ")" : "(none saved)";
        label += c.reader ? " (a screen reader)" : "";
        write_file("KORVANE.CFG", "N");
        if (c.saved != nullptr) {
            write_file("KORVANE.CLM", c.saved);
        }
        scripted_set_prefers_calm(c.prefers_calm);
        scripted_set_screen_reader_runs(c.reader);
        script_about_then_quit();
        bool calm_seen = false;
        scripted_set_wait_hook([&] { calm_seen = calm_seen || calm_mode(); });
        EXPECT_EQ(run_program(c.arguments), c.status) << label;
        EXPECT_EQ(calm_seen, c.calm) << label;
        EXPECT_EQ(scripted_screen_held_still(), c.calm) << label;
        if (c.written == nullptr) {
            EXPECT_FALSE(file_exists("KORVANE.CLM")) << label;
        } else {
            EXPECT_EQ(read_file("KORVANE.CLM"), c.written) << label;
        }
        if (c.status == 2) {
            EXPECT_EQ(scripted_errors(), usage_text()) << label << ": on the error output";
            EXPECT_FALSE(scripted_screen_taken()) << label;
        }
    }
}

TEST_F(Calm, HelpAndVersionBesideTheOption) {
    EXPECT_EQ(run_program({"--calme", "--help"}), 0);
    EXPECT_EQ(scripted_console(), usage_text());
    EXPECT_FALSE(file_exists("KORVANE.CLM"));
    TearDown();
    SetUp();
    EXPECT_EQ(run_program({"--version", "--calme"}), 0);
    EXPECT_EQ(scripted_console().rfind("korvane ", 0), 0u);
}

// Written as KORVANE.CFG is: a file that cannot be written shows the writing notice, and the
// quit goes on; the file is left as it was.
TEST_F(Calm, UnwritableChoiceStillQuits) {
    write_file("KORVANE.CLM", "0");
    chmod(path("KORVANE.CLM").c_str(), 0444);
    script_about_then_quit();
    scripted_key(' ');
    EXPECT_EQ(run_program({"c", "--calme"}), 10);
    EXPECT_EQ(scripted_keys_left(), 0) << "the writing notice waited for Space";
    EXPECT_EQ(read_file("KORVANE.CLM"), "0");
    EXPECT_EQ(read_file("KORVANE.CFG"), "C") << "the mode was saved first";
    EXPECT_EQ(other_files(), (std::set<std::string>{"KORVANE.CFG", "KORVANE.CLM"}))
        << "no temporary file";
}

// A disk that fills up leaves the earlier choice whole: KORVANE.CFG's one byte is written,
// then no room is left for KORVANE.CLM's.
TEST_F(Calm, AChoiceIsWrittenWholeOrNotAtAll) {
    write_file("KORVANE.CLM", "0");
    script_about_then_quit();
    scripted_key(' ');
    scripted_fail_file_writes(1, ENOSPC);
    EXPECT_EQ(run_program({"c", "--calme"}), 10);
    EXPECT_EQ(scripted_keys_left(), 0) << "the writing notice waited for Space";
    EXPECT_EQ(read_file("KORVANE.CFG"), "C");
    EXPECT_EQ(read_file("KORVANE.CLM"), "0");
    EXPECT_EQ(other_files(), (std::set<std::string>{"KORVANE.CFG", "KORVANE.CLM"}));
}

// In calm mode the menu waits for its key with nothing drawn: over 30 s of the program's own
// time, the only wait is the one for the key, on the screen as it was first shown.
TEST_F(Calm, TheIdleMenuHoldsStill) {
    for (const bool calm : {false, true}) {
        TearDown();
        SetUp();
        unsigned char first[4000];
        bool shown = false;
        int waits = 0;
        int changed = 0;
        scripted_set_wait_hook([&] {
            unsigned char now[4000];
            scripted_copy_screen(now);
            if (!shown) {
                std::memcpy(first, now, sizeof first);
                shown = true;
            }
            ++waits;
            changed += std::memcmp(now, first, sizeof now) != 0;
        });
        scripted_key_at(30000000, 0);
        scripted_key_at(30000000, scan_ctrl_end);
        on_screen([calm] {
            choose_calm_mode(calm);
            draw_backdrop();
            draw_title_screen(title_main_menu);
            main_menu();
        });
        if (calm) {
            EXPECT_EQ(changed, 0) << "nothing changes";
            EXPECT_LE(waits, 3) << "the program is not woken while it waits";
        } else {
            EXPECT_GT(changed, 10) << "the banners come and go";
        }
    }
}

// The shuffle swaps and clicks as it always does; in calm mode row 18 keeps the pupil's names
// instead of showing the names that fly by.
TEST_F(Calm, TheShuffleShowsItsNoticesButNoNames) {
    std::vector<SpeakerEvent> clicks[2];
    int orders[2][151];
    for (const bool calm : {false, true}) {
        TearDown();
        SetUp();
        fill_fixture_lesson();
        test_state().test_subject = 2;
        test_state().question_count = 75;
        set_pause_factor(1);
        ScreenLog log;
        on_screen([calm] {
            choose_calm_mode(calm);
            draw_backdrop();
            draw_title_screen(title_test);
            shuffle_entries();
        });
        clicks[calm] = scripted_speaker();
        std::memcpy(orders[calm], test_state().question_order, sizeof test_state().question_order);
        ASSERT_GT(log.shots().size(), 1000u);
        bool names = false;
        for (const ScreenShot& shot : log.shots()) {
            names = names || shot.text(18, 9, 5) == "Plume";
            EXPECT_EQ(trimmed(shot.text(12, 28, 26)), cp437("Mélange des Noms ..."));
        }
        EXPECT_EQ(names, !calm);
    }
    ASSERT_EQ(clicks[0].size(), clicks[1].size());
    for (size_t i = 0; i < clicks[0].size(); ++i) {
        EXPECT_EQ(clicks[0][i].frequency, clicks[1][i].frequency) << i;
        EXPECT_EQ(clicks[0][i].at_us, clicks[1][i].at_us) << i;
    }
    EXPECT_EQ(std::memcmp(orders[0], orders[1], sizeof orders[0]), 0) << "the same shuffle";
}

// The zoom plays all its sixteen tones; in calm mode the screen shows none of its frames.
TEST_F(Calm, TheZoomIsHeardNotSeen) {
    std::vector<SpeakerEvent> tones[2];
    for (const bool calm : {false, true}) {
        TearDown();
        SetUp();
        ScreenLog log;
        ScreenShot before;
        on_screen([&] {
            choose_calm_mode(calm);
            draw_backdrop();
            draw_title_screen(title_main_menu);
            before = current_screen();
            zoom_animation();
        });
        tones[calm] = scripted_speaker();
        ASSERT_EQ(log.shots().size(), 16u);
        for (int k = 0; k < 16; ++k) {
            const bool unchanged = std::memcmp(log.shots()[k].cells, before.cells, 4000) == 0;
            EXPECT_EQ(unchanged, calm) << "frame " << k + 1;
        }
        if (!calm) {
            // Frame 16: the box 21,12 - 59,12, its frame row above it.
            const ScreenShot& last = log.shots()[15];
            EXPECT_EQ(last.character(11, 19), 0xDB);
            EXPECT_EQ(last.character(12, 21), ' ');
            EXPECT_EQ(last.attribute(12, 21), attr_frame());
        }
        EXPECT_EQ(std::memcmp(current_screen().cells, before.cells, 4000), 0);
    }
    ASSERT_EQ(tones[0].size(), 32u);
    ASSERT_EQ(tones[1].size(), tones[0].size());
    for (size_t i = 0; i < tones[0].size(); ++i) {
        EXPECT_EQ(tones[0][i].frequency, tones[1][i].frequency) << i;
        EXPECT_EQ(tones[0][i].at_us, tones[1][i].at_us) << i;
    }
}

} // namespace
