// Tones, pauses and key polling in virtual time: one poll is 200 microseconds.
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/random.h"
#include "console/sounds.h"
#include "platform/keyboard.h"
#include "support/scenario.h"

namespace {

// Measures waits, tones and clicks on the scripted clock and reads the speaker events they leave.
// Lengths are counted in polls, which makes the expected times exact. The UI mode decides whether
// a tone is heard, the pause factor stretches it, and a waiting key can cut it short. Seeding the
// random generator first makes the click and number tests repeatable.
class Sounds : public Scenario {};

TEST_F(Sounds, WaitReturnsAtOnceForZeroOrAPendingKey) {
    int result = -1;
    on_screen([&] { result = wait_polls_or_key(0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(scripted_now_us(), 0);

    scripted_key('a');
    int key = 0;
    on_screen([&] {
        result = wait_polls_or_key(500);
        key = keyboard_read();
    });
    // A result other than zero says that a key ended the wait; the key itself is not consumed.
    EXPECT_NE(result, 0);
    EXPECT_EQ(key, 'a') << "the key stays for the next read";
    EXPECT_LE(scripted_now_us(), 200);
}

TEST_F(Sounds, WaitEndsWhenAKeyArrives) {
    // 30000 microseconds are 150 polls, well inside the 1000 polls the wait may last.
    scripted_key_at(30000, 'k');
    int result = 0;
    on_screen([&] { result = wait_polls_or_key(1000); });
    EXPECT_NE(result, 0);
    EXPECT_EQ(scripted_now_us(), 30000);
}

struct ToneCase {
    int mode;
    int factor;
    long long lasts_us;
    bool sounds;
};

TEST_F(Sounds, ToneLengthByModeAndPauseFactor) {
    // In modes 11 and 1 the length is 500 x factor x 200 microseconds: factor 5 gives 500000 and
    // factor 1 gives 100000. Modes 10 and 0 are silent and take 500000 with factor 5 and factor 10
    // alike. Factor 0 takes no time in mode 11 but one poll, 200, in mode 10.
    const ToneCase cases[] = {
        {11, 5, 500000, true},  {1, 5, 500000, true},   {11, 1, 100000, true}, {11, 0, 0, false},
        {10, 5, 500000, false}, {0, 10, 500000, false}, {10, 0, 200, false},
    };
    for (const ToneCase& c : cases) {
        scripted_reset();
        on_screen([&] {
            set_ui_mode(c.mode);
            set_pause_factor(c.factor);
            tone(495, 500);
        });
        EXPECT_EQ(scripted_now_us(), c.lasts_us) << c.mode << "/" << c.factor;
        const auto& events = scripted_speaker();
        if (c.sounds) {
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].frequency, 495);
            EXPECT_EQ(events[1].frequency, 0);
            EXPECT_EQ(events[1].at_us - events[0].at_us, c.lasts_us);
        } else {
            EXPECT_TRUE(events.empty());
        }
        EXPECT_FALSE(scripted_speaker_on());
    }
}

TEST_F(Sounds, BuzzFallsInSixtySteps) {
    on_screen([] { buzz(); });
    const auto& events = scripted_speaker();
    ASSERT_EQ(events.size(), 120u);
    // Events come in pairs, a tone and then silence, so the even entries hold the frequencies,
    // falling from 100 to 41.
    for (int step = 0; step < 60; ++step) {
        EXPECT_EQ(events[step * 2].frequency, 100 - step);
    }
    // Sixty steps of 10 units at pause factor 5 and 200 microseconds a poll make 600000.
    EXPECT_EQ(scripted_now_us(), 60 * 10 * 5 * 200);
}

TEST_F(Sounds, BuzzWithAKeyPendingIsShortButStillQuietModesPause) {
    scripted_key('x');
    on_screen([] {
        set_ui_mode(1);
        buzz();
    });
    // The waiting key doesn't drop any step; it shortens each to one poll at most, so all 120
    // events remain.
    EXPECT_EQ(scripted_speaker().size(), 120u);
    EXPECT_LE(scripted_now_us(), 60 * 200);

    scripted_reset();
    scripted_key('x');
    on_screen([] {
        set_ui_mode(0);
        buzz();
    });
    // In mode 0 the waiting key shortens nothing: the silent buzz takes its full time.
    EXPECT_EQ(scripted_now_us(), 600000);
}

TEST_F(Sounds, KeyClicksStayBetween40And999Hertz) {
    on_screen([] {
        seed_random(1234);
        for (int i = 0; i < 500; ++i) {
            key_click(1);
        }
    });
    bool low_seen = false;
    for (const SpeakerEvent& event : scripted_speaker()) {
        if (event.frequency != 0) {
            EXPECT_GE(event.frequency, 40);
            EXPECT_LE(event.frequency, 999);
            // Without a click below 100 the range check would also pass for a generator that stays
            // in the upper part.
            low_seen = low_seen || event.frequency < 100;
        }
    }
    EXPECT_TRUE(low_seen);
}

TEST_F(Sounds, GeneratorIsTheSameOnEveryMachine) {
    // state = state * 1103515245 + 12345; result = (state >> 16) & 0x7FFF, from seed 1.
    seed_random(1);
    // A limit of 32768 equals the generator's own range, so the raw values come through unscaled.
    EXPECT_EQ(random_below(32768), 16838);
    EXPECT_EQ(random_below(32768), 5758);
    EXPECT_EQ(random_below(32768), 10113);
    seed_random(1);
    // The limit scales the raw value instead of taking a remainder: 168380 / 32768 gives 5, where
    // 16838 % 10 would give 8.
    EXPECT_EQ(random_below(10), 16838 * 10 / 32768);
}

} // namespace
