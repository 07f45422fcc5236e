// The PC speaker through SDL2 audio: a square wave at the tone's frequency, written by SDL's
// audio thread from a phase accumulator. The program's thread only changes one atomic word,
// so a tone never waits for the audio and the pacing stays the keyboard polls'.
#include "platform/speaker.h"
#include "platform/terminal/speaker_device.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The speaker's timer: the tone played is its input clock divided by a whole divisor.
constexpr long timer_hz = 1193181;

constexpr int wanted_rate = 48000;
constexpr int wanted_period = 480; // 10 ms per callback
constexpr Sint16 amplitude = 8000; // a quarter of full scale: a square wave is loud
// A tone started and stopped between two callbacks would never be heard; each tone started
// plays at least this long.
constexpr int minimum_tone_ms = 5;

// What the program's thread asks for, in one word so that the audio thread reads it whole:
// the tone's sequence number (high half), whether the speaker is on, the timer divisor.
constexpr std::uint64_t speaker_on_bit = std::uint64_t{1} << 31;
constexpr std::uint64_t divisor_mask = speaker_on_bit - 1;
std::atomic<std::uint64_t> speaker_request{0};
std::uint32_t last_sequence = 0; // program's thread

// The audio thread's own state; set up before the device starts.
struct Voice {
    std::uint32_t sequence;
    std::uint32_t phase; // a full turn is 2^32
    std::uint32_t step;
    bool audible; // false above half the sample rate, where the wave would only alias
    int minimum_left;
};

Voice voice;
int sample_rate = wanted_rate;
int minimum_samples = wanted_rate * minimum_tone_ms / 1000;
SDL_AudioDeviceID device = 0;
std::atomic<long long> samples_played{0};

void start_voice(std::uint32_t sequence, std::uint64_t divisor) {
    const double frequency = static_cast<double>(timer_hz) / static_cast<double>(divisor);
    voice.sequence = sequence;
    voice.audible = frequency * 2 < sample_rate;
    voice.step =
        voice.audible ? static_cast<std::uint32_t>(frequency / sample_rate * 4294967296.0) : 0;
    voice.minimum_left = minimum_samples;
}

void fill_samples(void*, Uint8* stream, int length) {
    Sint16* out = reinterpret_cast<Sint16*>(stream);
    const int count = length / static_cast<int>(sizeof(Sint16));
    const std::uint64_t request = speaker_request.load(std::memory_order_acquire);
    const auto sequence = static_cast<std::uint32_t>(request >> 32);
    const bool on = (request & speaker_on_bit) != 0;
    if (sequence != voice.sequence) {
        start_voice(sequence, request & divisor_mask);
    }
    for (int i = 0; i < count; ++i) {
        if (!on && voice.minimum_left <= 0) {
            out[i] = 0;
            continue;
        }
        if (voice.minimum_left > 0) {
            --voice.minimum_left;
        }
        // The phase runs on through silence and frequency changes, so nothing clicks.
        out[i] = !voice.audible ? 0 : voice.phase < 0x80000000u ? amplitude : -amplitude;
        voice.phase += voice.step;
    }
    samples_played.fetch_add(count, std::memory_order_release);
}

void drop_log_line(void*, int, SDL_LogPriority, const char*) {}

void drop_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its errors (a missing card, an underrun) straight to standard error, which is
// the screen once the program runs. Its error handler is process-wide, so setting it here
// covers the library that SDL loads.
void silence_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    // Kept loaded: the handler must stay valid as long as ALSA may call it.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(drop_alsa_error);
    }
}

void open_device() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "KORVANE");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        return;
    }
    SDL_AudioSpec want{};
    want.freq = wanted_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = wanted_period;
    want.callback = fill_samples;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device's own format if it must.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_Quit();
        return;
    }
    sample_rate = have.freq;
    minimum_samples = have.freq * minimum_tone_ms / 1000;
    voice = Voice{};
    samples_played.store(0);
    voice.sequence = static_cast<std::uint32_t>(speaker_request.load() >> 32);
    SDL_PauseAudioDevice(device, 0);
}

// Runs open_device with standard output and standard error pointed at /dev/null: the audio
// libraries print their start-up complaints there, and the screen must stay clean.
void open_device_quietly() {
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = dup(STDOUT_FILENO);
    const int saved_err = dup(STDERR_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool redirected = saved_out >= 0 && saved_err >= 0 && null_fd >= 0;
    if (redirected) {
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
    }
    open_device();
    std::fflush(stdout);
    std::fflush(stderr);
    if (redirected) {
        dup2(saved_out, STDOUT_FILENO);
        dup2(saved_err, STDERR_FILENO);
    }
    for (int fd : {saved_out, saved_err, null_fd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

} // namespace

void speaker_open() {
    if (device != 0) {
        return;
    }
    SDL_LogSetOutputFunction(drop_log_line, nullptr);
    silence_alsa();
    open_device_quietly();
}

void speaker_close() {
    if (device == 0) {
        return;
    }
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_Quit();
}

bool speaker_audible() {
    return device != 0;
}

long long speaker_samples_played() {
    return samples_played.load(std::memory_order_acquire);
}

void speaker_start(int frequency) {
    if (frequency <= 0) {
        speaker_stop();
        return;
    }
    // Divisor 0 is the timer's 65536.
    std::uint64_t divisor = static_cast<std::uint64_t>(timer_hz / frequency);
    if (divisor == 0) {
        divisor = 65536;
    }
    ++last_sequence;
    speaker_request.store((std::uint64_t{last_sequence} << 32) | speaker_on_bit | divisor,
                          std::memory_order_release);
}

void speaker_stop() {
    const std::uint64_t request = speaker_request.load(std::memory_order_relaxed);
    speaker_request.store(request & ~speaker_on_bit, std::memory_order_release);
}
