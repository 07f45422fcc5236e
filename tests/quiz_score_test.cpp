// Score and rating: the rating words, the score line and the zoom animation.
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
#include <string>

namespace {

class Score : public Scenario {};

struct RatingCase {
    int score;
    const char* short_test; // 75 questions
    const char* long_test;  // 150 questions
};

TEST_F(Score, RatingBoundariesForBothLengths) {
    const RatingCase cases[] = {
        {0, "Hyper Nul", "Hyper Nul"},
        {10, "Hyper Nul", "Hyper Nul"},
        {11, "Mal", "Nul"},
        {30, "Mal", "Nul"},
        {31, "Moyen", "Médiocre"},
        {50, "Moyen", "Médiocre"},
        {51, "Assez Bien", "Mal"},
        {70, "Assez Bien", "Mal"},
        {71, "Très Bien", "Assez Mal"},
        {75, "Très Bien", "Assez Mal"},
        {100, nullptr, "Assez Mal"},
        {101, nullptr, "Moyen"},
        {120, nullptr, "Moyen"},
        {121, nullptr, "Passable"},
        {130, nullptr, "Passable"},
        {131, nullptr, "Assez Bien"},
        {140, nullptr, "Assez Bien"},
        {141, nullptr, "Bien"},
        {144, nullptr, "Bien"},
        {145, nullptr, "Très Bien"},
        {149, nullptr, "Très Bien"},
        {150, nullptr, "Bravo"},
    };
    for (const RatingCase& c : cases) {
        test_state().score = c.score;
        if (c.short_test != nullptr) {
            test_state().question_count = 75;
            EXPECT_STREQ(rating_table[rate_score()], cp437(c.short_test).c_str()) << c.score;
        }
        test_state().question_count = 150;
        EXPECT_STREQ(rating_table[rate_score()], cp437(c.long_test).c_str()) << c.score;
    }
}

TEST_F(Score, ScoreLineOrNoScore) {
    test_state().score = 42;
    test_state().question_count = 75;
    on_screen([] {
        draw_backdrop();
        show_rated_score();
        EXPECT_EQ(rate_score(), 5);
    });
    const std::string line = "Score: 42 points sur 75, Moyen !";
    const int start = 40 - static_cast<int>(line.size()) / 2;
    EXPECT_EQ(row(12, start, static_cast<int>(line.size())), line);
    EXPECT_EQ(scripted_attr(12, start), attr_key());
    EXPECT_EQ(scripted_char(12, start - 2), 0xDB) << "boxed";

    test_state().score = -1;
    on_screen([] {
        draw_backdrop();
        show_rated_score();
    });
    EXPECT_EQ(row(12, 29, 22), cp437("Aucun Score Effectué !"));
    EXPECT_EQ(scripted_attr(12, 29), attr_alert());
    EXPECT_EQ(scripted_char(12, 27), 0xDB);
}

struct Frame {
    int left, top, right, bottom, frequency, step;
};

constexpr Frame frames[16] = {
    {19, 11, 61, 13, 200, 100}, {17, 10, 63, 14, 220, 90}, {15, 9, 65, 15, 240, 80},
    {13, 8, 67, 16, 260, 70},   {11, 7, 69, 17, 280, 60},  {9, 6, 71, 18, 300, 50},
    {7, 5, 73, 19, 320, 40},    {5, 4, 75, 20, 340, 30},   {7, 5, 73, 19, 320, 40},
    {9, 6, 71, 18, 300, 50},    {11, 7, 69, 17, 280, 60},  {13, 8, 67, 16, 260, 70},
    {15, 9, 65, 15, 240, 80},   {17, 10, 63, 14, 220, 90}, {19, 11, 61, 13, 200, 100},
    {21, 12, 59, 12, 180, 110},
};

TEST_F(Score, ZoomFramesAndTonesThenTheScreenAsItWas) {
    ScreenLog log;
    ScreenShot before;
    on_screen([&] {
        draw_backdrop();
        draw_title_screen(title_main_menu);
        before = current_screen();
        zoom_animation();
    });
    EXPECT_EQ(std::memcmp(current_screen().cells, before.cells, 4000), 0);
    ASSERT_EQ(log.shots().size(), 16u);
    const auto& events = scripted_speaker();
    ASSERT_EQ(events.size(), 32u);
    for (int k = 0; k < 16; ++k) {
        const Frame& f = frames[k];
        const ScreenShot& shot = log.shots()[k];
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(shot.character(f.top - 1, f.left - 2), 0xDB);
        EXPECT_EQ(shot.character(f.bottom + 1, f.right + 1), 0xDB);
        EXPECT_EQ(shot.character(f.top, f.left), ' ');
        EXPECT_EQ(shot.attribute(f.top, f.left), attr_frame());
        if (k >= 8) {
            // The larger box of the frame before is gone: its corner is as before.
            const Frame& p = frames[k - 1];
            EXPECT_EQ(shot.character(p.top - 1, p.left - 2),
                      before.character(p.top - 1, p.left - 2));
        }
        EXPECT_EQ(events[2 * k].frequency, f.frequency);
        EXPECT_EQ(events[2 * k + 1].frequency, 0);
        // The step length times the pause factor, scaled again by the tone: units of 5 x 200 us.
        EXPECT_EQ(events[2 * k + 1].at_us - events[2 * k].at_us, f.step * 5 * 5 * 200LL);
    }
}

TEST_F(Score, ZoomPassesAtOnceWithPauseFactorZero) {
    set_pause_factor(0);
    on_screen([] { zoom_animation(); });
    EXPECT_TRUE(scripted_speaker().empty()) << "no tone has any length: none is heard";
    EXPECT_EQ(scripted_now_us(), 0);
}

TEST_F(Score, ScoreScreenWithoutAScoreStillAnimates) {
    scripted_key(' ');
    ScreenLog log;
    EXPECT_EQ(on_screen([] {
                  draw_backdrop();
                  draw_title_screen(title_main_menu);
                  show_score();
              }),
              -2);
    ASSERT_EQ(scripted_speaker().size(), 32u + 1u)
        << "the animation, then the Space's click, which sounds on as the screen returns";
    EXPECT_NE(scripted_speaker().back().frequency, 0);
    EXPECT_EQ(row(12, 29, 22), cp437("Aucun Score Effectué !"));
    EXPECT_EQ(row(0), std::string(80, ' '));
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(row(6, 9, 7), "KORVANE") << "the animation left the title screen";
}

TEST_F(Score, MainMenuF10ShowsTheLastScore) {
    scripted_key(' ');
    scripted_extended(scan_f10);
    scripted_key(' ');
    scripted_key(27);
    scripted_key('O');
    test_state().score = 71;
    test_state().question_count = 75;
    ScreenLog log;
    EXPECT_EQ(run_program({"c"}), 10) << "colour, quiet";
    EXPECT_TRUE(log.any([](const ScreenShot& s) {
        return boxed_text(s, 12) == cp437("Score: 71 points sur 75, Très Bien !");
    }));
}

} // namespace
