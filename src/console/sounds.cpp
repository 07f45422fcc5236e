#include "console/sounds.h"

#include "console/display_mode.h"
#include "console/random.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

#include <cstdint>

namespace {

// A key click runs on while the screen answers the key: it ends at end_us, or at the next key
// in a sound mode, and whatever comes after it (the next key read, a pause, another sound)
// first waits out its rest.
struct RunningClick {
    bool running;
    bool sounding; // in a quiet mode it only paces the program
    long long end_us;
};

struct Sounds {
    int pause_factor;
    RunningClick click;
};

constexpr Sounds start_sounds = {start_pause_factor, {false, false, 0}};

Sounds sounds = start_sounds;

} // namespace

int pause_factor() {
    return sounds.pause_factor;
}

void set_pause_factor(int factor) {
    sounds.pause_factor = factor;
}

void reset_sounds_state() {
    sounds = start_sounds;
}

void finish_key_click() {
    if (!sounds.click.running) {
        return;
    }
    sounds.click.running = false;
    const long long left_us = sounds.click.end_us - clock_monotonic_us();
    if (sounds.click.sounding) {
        if (left_us > 0) {
            keyboard_wait_polls(
                static_cast<int>((left_us + keyboard_poll_us - 1) / keyboard_poll_us));
        }
        speaker_stop();
    } else if (left_us > 0) {
        clock_wait_ms(static_cast<int>((left_us + 999) / 1000));
    }
}

void cut_key_click() {
    if (!sounds.click.running) {
        return;
    }
    sounds.click.running = false;
    keyboard_pending(); // the look that finds the key
    if (sounds.click.sounding) {
        speaker_stop();
    }
}

void tone(int frequency, int duration) {
    finish_key_click();
    if (sound_mode()) {
        const int polls = static_cast<std::int16_t>(duration * sounds.pause_factor);
        // On a PC a tone of no length is the speaker switched on and off at once, which
        // makes no sound; here every tone started lasts a few milliseconds, so none starts.
        if (polls > 0) {
            speaker_start(frequency);
            keyboard_wait_polls(polls);
            speaker_stop();
        }
    } else if (sounds.pause_factor == 0) {
        keyboard_wait_polls(1);
    } else {
        clock_wait_ms(duration);
    }
}

void buzz() {
    for (int frequency = 100; frequency >= 41; --frequency) {
        tone(frequency, 10);
    }
}

void key_click(int duration) {
    finish_key_click();
    int frequency = random_below(1000);
    while (frequency < 40) {
        frequency = random_below(1000);
    }
    long long length_us = 0;
    if (sound_mode()) {
        const int polls = static_cast<std::int16_t>(duration * sounds.pause_factor);
        if (polls <= 0) {
            return;
        }
        speaker_start(frequency);
        length_us = polls * keyboard_poll_us;
    } else if (sounds.pause_factor == 0) {
        keyboard_wait_polls(1);
        return;
    } else {
        length_us = duration * 1000LL;
    }
    sounds.click = RunningClick{true, sound_mode(), clock_monotonic_us() + length_us};
    keyboard_set_query_hook(finish_key_click);
}
