#include "console/sounds.h"

#include "console/display_mode.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

#include <cstdint>

int pause_factor = 5;

static std::uint32_t random_state = 0;

void reset_sounds_state() {
    pause_factor = 5;
    random_state = 0;
}

int wait_polls_or_key(int count) {
    if (count <= 0) {
        return 0;
    }
    return keyboard_wait_polls(count);
}

void tone(int frequency, int duration) {
    if (sound_mode()) {
        speaker_start(frequency);
        wait_polls_or_key(static_cast<std::int16_t>(duration * pause_factor));
        speaker_stop();
    } else if (pause_factor == 0) {
        wait_polls_or_key(1);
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
    int frequency = random_below(1000);
    while (frequency < 40) {
        frequency = random_below(1000);
    }
    tone(frequency, duration);
}

void seed_random(unsigned seed) {
    random_state = seed & 0xFFFF;
}

int random_below(int n) {
    random_state = random_state * 1103515245u + 12345u;
    const std::int32_t r = static_cast<std::int32_t>((random_state >> 16) & 0x7FFF);
    return static_cast<int>(r * n / 32768);
}
