// The main menu: title screen, idle banner, pause factor and the way out.
#include "console/cells.h"
#include "console/display_mode.h"
#include "console/random.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "korvane_version.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "support/scenario.h"
#include "ui/key_bars.h"
#include "ui/title_screen.h"

#include <algorithm>
#include <cstring>

namespace {

class MainMenu : public Scenario {
  protected:
    // Start-up with the About box dismissed, then the given keys, then leave with Escape, O.
    int run_menu(const std::function<void()>& keys) {
        scripted_key(' ');
        keys();
        scripted_key(27);
        scripted_key('O');
        return run_program({"c"});
    }
};

TEST_F(MainMenu, TitleScreen) {
    scripted_set_date(5, 3, 1995);
    on_screen([] {
        read_today();
        draw_backdrop();
        draw_title_screen(title_main_menu);
    });
    EXPECT_EQ(row(6, 9, 16), "KORVANE  V. " KORVANE_DISPLAY_VERSION);
    EXPECT_EQ(row(6, 55, 5), "Date:");
    EXPECT_EQ(row(6, 61, 10), "05/03/1995");
    EXPECT_EQ(row(18, 9, 4), "Nom:");
    EXPECT_EQ(row(18, 55, 7), cp437("Prénom:"));
    EXPECT_EQ(scripted_attr(6, 18), attr_key());

    scripted_set_date(25, 12, 1995);
    on_screen([] {
        read_today();
        draw_title_screen(title_main_menu);
    });
    EXPECT_EQ(row(6, 61, 10), "25/12/1995");
}

TEST_F(MainMenu, TitleScreenOfATest) {
    on_screen([] {
        draw_backdrop();
        draw_title_screen(title_test);
    });
    EXPECT_EQ(scripted_char(11, 26), '1');
    EXPECT_EQ(scripted_char(12, 26), '2');
    EXPECT_EQ(scripted_char(13, 26), '3');
    EXPECT_EQ(row(6).find("KORVANE"), std::string::npos);
    EXPECT_EQ(row(18, 9, 4), "Nom:");
}

TEST_F(MainMenu, FirstBannersAndTheirBounds) {
    // The screen while each banner waits (a banner held for 0 polls does not wait).
    struct Seen {
        int banner;
        unsigned char cells[4000];
    };
    std::vector<Seen> seen;
    unsigned char base[4000];
    int current = 0;
    scripted_set_wait_hook([&] {
        Seen s;
        s.banner = current;
        scripted_copy_screen(s.cells);
        seen.push_back(s);
    });
    on_screen([&] {
        draw_backdrop();
        draw_title_screen(title_main_menu);
        scripted_copy_screen(base);
        seed_random(77);
        for (int i = 0; i < 60; ++i) {
            current = i;
            idle_banner();
            unsigned char now[4000];
            scripted_copy_screen(now);
            ASSERT_EQ(std::memcmp(now, base, 4000), 0) << "the banner is taken away again";
        }
    });
    ASSERT_GT(seen.size(), 40u);
    ASSERT_EQ(seen[2].banner, 2) << "pick a seed whose first banners are held";
    for (size_t i = 0; i < seen.size(); ++i) {
        int changed = 0;
        for (int cell = 0; cell < 2000; ++cell) {
            if (std::memcmp(seen[i].cells + cell * 2, base + cell * 2, 2) != 0) {
                ++changed;
                const int r = cell / 80;
                const int c = cell % 80;
                EXPECT_GE(r, 8) << i;
                EXPECT_LE(r, 15) << i;
                EXPECT_GE(c, 3) << i;
                EXPECT_LE(c, 78) << i;
            }
        }
        EXPECT_GT(changed, 0) << i;
    }
    // The first three show the publisher's name in the text colour.
    for (size_t i = 0; i < 3; ++i) {
        bool found = false;
        for (int r = 10; r <= 14 && !found; ++r) {
            const std::string line(reinterpret_cast<const char*>(seen[i].cells) + r * 160, 160);
            std::string chars;
            for (int c = 0; c < 80; ++c) {
                chars += line[c * 2];
            }
            const size_t at = chars.find("Ventoria");
            if (at != std::string::npos) {
                found = true;
                EXPECT_EQ(static_cast<unsigned char>(line[at * 2 + 1]), attr_text()) << i;
            }
        }
        EXPECT_TRUE(found) << i;
    }
}

TEST_F(MainMenu, BannerPicksShareTheLastPick) {
    // Colour on every fourth call, text on every seventh; in between, the last pick.
    int picks[14];
    seed_random(5);
    for (int i = 0; i < 7; ++i) {
        picks[2 * i] = pick_banner_index(3);
        picks[2 * i + 1] = pick_banner_index(6);
    }
    seed_random(5);
    const int colour = random_below(3);
    EXPECT_EQ(picks[0], 0);
    EXPECT_EQ(picks[1], 0);
    EXPECT_EQ(picks[5], 0);
    EXPECT_EQ(picks[6], colour) << "fourth colour call draws";
    EXPECT_EQ(picks[7], colour) << "the text follows the colour's index";
    const int text = random_below(6);
    EXPECT_EQ(picks[13], text) << "seventh text call draws";
}

TEST_F(MainMenu, PauseFactorKeys) {
    struct Case {
        const char* keys;
        int factor;
    };
    const Case cases[] = {{"+", 6},   {"-", 4},      {"0", 0},      {"0+", 1},
                          {"0-", 10}, {"-----", 10}, {"+++++", 10}, {"++++++", 1}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        run_menu([&] { scripted_text(c.keys); });
        EXPECT_EQ(pause_factor(), c.factor) << c.keys;
    }
}

TEST_F(MainMenu, LeavingAsksFirst) {
    // Escape then N: the menu is drawn again with the same selection; F5 then O quits.
    scripted_key(' ');
    scripted_extended(scan_right);
    scripted_extended(scan_right);
    scripted_key(27);
    scripted_key('N');
    unsigned char after_no[4000];
    bool captured = false;
    scripted_extended_at(60LL * 1000000, scan_f5);
    scripted_set_wait_hook([&] {
        if (!captured && scripted_keys_left() == 2) {
            scripted_copy_screen(after_no);
            captured = true;
        }
    });
    scripted_key('O');
    EXPECT_EQ(run_program({"c"}), 10);
    ASSERT_TRUE(captured);
    // Selection still on F3: its label in the selection colour; the backdrop is whole again.
    EXPECT_EQ(after_no[(0 * 80 + 36) * 2 + 1], attr_select());
    EXPECT_EQ(after_no[(12 * 80 + 40) * 2], 0xB1);
}

TEST_F(MainMenu, CtrlEndQuitsAtOnce) {
    scripted_key(' ');
    scripted_extended(scan_ctrl_end);
    EXPECT_EQ(run_program({"n"}), 1);
    EXPECT_EQ(read_file("KORVANE.CFG"), "N");
}

TEST_F(MainMenu, RejectedKeysShowHelpPage0AndInsIsRejectedHere) {
    for (int key : {int{'x'}, extended_key(scan_insert), extended_key(0x45)}) {
        TearDown();
        SetUp();
        bool help_seen = false;
        scripted_set_wait_hook([&] {
            // The help box frame stands on column 5 of row 12.
            help_seen = help_seen || scripted_char(12, 5) == 0xDB;
        });
        EXPECT_EQ(run_menu([&] {
                      if (key > 255) {
                          scripted_extended(key - 256);
                      } else {
                          scripted_key(key);
                      }
                      scripted_key(' ');
                  }),
                  10)
            << key;
        EXPECT_TRUE(help_seen) << key;
    }
}

} // namespace

// At pause factor 0 every banner is taken away as soon as it is drawn, but each still reaches the
// screen: one banner an update, 60 a second, with the program waiting for the update between
// them rather than drawing in a loop.
TEST_F(MainMenu, BannersFlickerByAtPauseFactorZero) {
    unsigned char base[4000];
    int banners = 0;
    long long last_at = -1;
    long long shortest_gap = 1000000;
    scripted_set_wait_hook([&] {
        unsigned char now[4000];
        scripted_copy_screen(now);
        if (std::memcmp(now, base, 4000) == 0) {
            return;
        }
        ++banners;
        if (last_at >= 0) {
            shortest_gap = std::min(shortest_gap, scripted_now_us() - last_at);
        }
        last_at = scripted_now_us();
    });
    scripted_key_at(1000000, 0);
    scripted_key_at(1000000, scan_ctrl_end);
    on_screen([&] {
        set_pause_factor(0);
        draw_backdrop();
        draw_title_screen(title_main_menu);
        draw_key_bars(labels_main_menu, 0, 0);
        scripted_copy_screen(base);
        main_menu();
    });
    EXPECT_GE(banners, 55) << "a second of banners";
    EXPECT_LE(banners, 61);
    EXPECT_GE(shortest_gap, 16666) << "one banner per screen update";
}
