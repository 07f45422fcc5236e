// The PC speaker through SDL2 audio: a square wave at the tone's frequency, written by SDL's
// audio thread from a phase accumulator. The program's thread never waits for the audio: it
// notes each start and stop, with its time, in a queue that the audio thread plays from, so
// that the pacing stays the keyboard polls'. Each period the device asks for holds the program's
// time since the period before, every start and stop at its place in it: a tone shorter than a
// period, or one that a late period would have missed, still sounds, in its turn.
//
// The audio library is loaded, and the device opened, by a thread of our own on the first
// tone: nothing about sound is on the way to the first screen, and neither a quiet run nor a
// machine where no sound output can be ever loads it.
// After a few seconds of silence the device is closed, so that a program waiting for a key
// is not woken by its audio thread; the next tone opens it again. A tone asked for while the
// device opens sounds from the moment it is open, for what is left of it.
#include "platform/speaker.h"
#include "platform/terminal/speaker_device.h"

#include <SDL.h> // types and constants only: the functions come from dlopen

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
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
bool stop_pending = false;       // program's thread: stopped, not yet told to the device
long long stop_at_us = 0;        // program's thread: when

long long monotonic_us() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The requests, each with its time, from the program's thread (which alone writes) to the audio
// thread (which alone reads). Room for far more than one period's starts and stops; when the
// device does not read (closed, opening) it fills, and the device starts from the request as it
// stands.
struct SpeakerEvent {
    long long at_us;
    std::uint64_t request;
};
constexpr unsigned event_capacity = 256;
SpeakerEvent events[event_capacity];
std::atomic<unsigned> events_written{0};
std::atomic<unsigned> events_read{0};
std::atomic<bool> events_lost{false};

void note_request(std::uint64_t request, long long at_us) {
    speaker_request.store(request, std::memory_order_release);
    const unsigned written = events_written.load(std::memory_order_relaxed);
    if (written - events_read.load(std::memory_order_acquire) >= event_capacity) {
        events_lost.store(true, std::memory_order_release);
        return;
    }
    events[written % event_capacity] = {at_us, request};
    events_written.store(written + 1, std::memory_order_release);
}

// The audio thread's own state; set up before the device starts.
struct Voice {
    std::uint32_t sequence;
    bool on;
    std::uint32_t phase; // a full turn is 2^32
    std::uint32_t step;
    bool audible; // false above half the sample rate, where the wave would only alias
    int minimum_left;
};

Voice voice;
// The program's time up to which the periods so far have played.
long long played_until_us = 0;
int sample_rate = wanted_rate;
int minimum_samples = wanted_rate * minimum_tone_ms / 1000;
std::atomic<long long> samples_played{0};

// The few SDL functions used, from the shared library.
struct SdlLibrary {
    void* handle;
    decltype(&SDL_SetHint) set_hint;
    decltype(&SDL_InitSubSystem) init_subsystem;
    decltype(&SDL_QuitSubSystem) quit_subsystem;
    decltype(&SDL_Quit) quit;
    decltype(&SDL_OpenAudioDevice) open_audio_device;
    decltype(&SDL_PauseAudioDevice) pause_audio_device;
    decltype(&SDL_CloseAudioDevice) close_audio_device;
    decltype(&SDL_LogSetOutputFunction) log_set_output_function;
};

SdlLibrary sdl;

// After this long without a tone the device is closed.
constexpr long long idle_close_ns = 3000000000LL;

// The device's life, shared between the program's thread and the audio keeper's thread.
enum DeviceState { device_closed, device_opening, device_open, device_unavailable };
pthread_mutex_t keeper_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t keeper_wake = PTHREAD_COND_INITIALIZER;
pthread_t keeper;
bool keeper_running = false;
bool keeper_stop = false;
bool tone_wanted = false; // a tone was asked for since the keeper last looked
DeviceState device_state = device_closed;
SDL_AudioDeviceID device = 0;
std::atomic<bool> audible{false};

void start_voice(std::uint32_t sequence, std::uint64_t divisor) {
    const double frequency = static_cast<double>(timer_hz) / static_cast<double>(divisor);
    voice.sequence = sequence;
    voice.audible = frequency * 2 < sample_rate;
    voice.step =
        voice.audible ? static_cast<std::uint32_t>(frequency / sample_rate * 4294967296.0) : 0;
    voice.minimum_left = minimum_samples;
}

void take_request(std::uint64_t request) {
    const auto sequence = static_cast<std::uint32_t>(request >> 32);
    if (sequence != voice.sequence) {
        start_voice(sequence, request & divisor_mask);
    }
    voice.on = (request & speaker_on_bit) != 0;
}

void play(Sint16* out, int from, int to) {
    for (int i = from; i < to; ++i) {
        if (!voice.on && voice.minimum_left <= 0) {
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
}

// A period: the program's time since the period before, its starts and stops each at its place.
void fill_samples(void*, Uint8* stream, int length) {
    Sint16* out = reinterpret_cast<Sint16*>(stream);
    const int count = length / static_cast<int>(sizeof(Sint16));
    const long long now = monotonic_us();
    const long long from = played_until_us < now ? played_until_us : now;
    const long long span = now - from;
    if (events_lost.exchange(false, std::memory_order_acquire)) {
        events_read.store(events_written.load(std::memory_order_acquire),
                          std::memory_order_release);
        take_request(speaker_request.load(std::memory_order_acquire));
    }
    int done = 0;
    unsigned read = events_read.load(std::memory_order_relaxed);
    const unsigned written = events_written.load(std::memory_order_acquire);
    for (; read != written; ++read) {
        const SpeakerEvent& event = events[read % event_capacity];
        if (event.at_us >= now) {
            break; // the next period's
        }
        int at = span > 0 && event.at_us > from
                     ? static_cast<int>((event.at_us - from) * count / span)
                     : 0;
        at = at < done ? done : at > count ? count : at;
        play(out, done, at);
        done = at;
        take_request(event.request);
    }
    events_read.store(read, std::memory_order_release);
    play(out, done, count);
    played_until_us = now;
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

template <typename Function>
bool find_symbol(void* handle, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(handle, name));
    return *function != nullptr;
}

bool make_path(char* path, int size, const char* folder, const char* name) {
    if (folder == nullptr || folder[0] == 0) {
        return false;
    }
    const int length = std::snprintf(path, static_cast<std::size_t>(size), "%s/%s", folder, name);
    return length > 0 && length < size;
}

bool path_exists(const char* folder, const char* name) {
    char path[512];
    return make_path(path, sizeof path, folder, name) && access(path, F_OK) == 0;
}

// Whether a sound server's client configuration names a server ("default-server = ...").
bool names_a_server(const char* folder, const char* name) {
    char path[512];
    if (!make_path(path, sizeof path, folder, name)) {
        return false;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[8192];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) {
        return false;
    }
    text[got] = 0;
    constexpr char key[] = "default-server";
    for (const char* line = text; line != nullptr && *line != 0;) {
        while (*line == ' ' || *line == '\t') {
            ++line;
        }
        if (std::strncmp(line, key, sizeof key - 1) == 0) {
            const char* rest = line + sizeof key - 1;
            while (*rest == ' ' || *rest == '\t') {
                ++rest;
            }
            if (*rest == '=') {
                ++rest;
                while (*rest == ' ' || *rest == '\t') {
                    ++rest;
                }
                if (*rest != 0 && *rest != '\n' && *rest != '\r') {
                    return true;
                }
            }
        }
        line = std::strchr(line, '\n');
        if (line != nullptr) {
            ++line;
        }
    }
    return false;
}

// Whether a folder holds an entry whose name starts with prefix (and, if suffix is given,
// ends with it), and, for configuration files, one that names a server.
bool folder_has(const char* folder, const char* prefix, const char* suffix, bool server) {
    DIR* dir = opendir(folder);
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            break;
        }
        const std::size_t length = std::strlen(entry->d_name);
        const std::size_t prefix_length = std::strlen(prefix);
        const std::size_t suffix_length = suffix != nullptr ? std::strlen(suffix) : 0;
        if (length < prefix_length + suffix_length ||
            std::strncmp(entry->d_name, prefix, prefix_length) != 0 ||
            (suffix != nullptr &&
             std::strcmp(entry->d_name + length - suffix_length, suffix) != 0)) {
            continue;
        }
        found = !server || names_a_server(folder, entry->d_name);
    }
    closedir(dir);
    return found;
}

// Whether any sound output can be there: a sound card, a sound server's socket or a server
// named in its client configuration, an ALSA configuration of the user's or the system's, or
// a driver, device or server chosen in the environment (and an X display, which may announce
// a sound server). Without any of them, the audio library and the dozens of libraries it
// brings along (megabytes of memory) would be loaded only to find nothing.
bool audio_output_possible() {
    const char* const variables[] = {
        "SDL_AUDIODRIVER",      "AUDIODEV",
        "PULSE_SERVER",         "PIPEWIRE_REMOTE",
        "PIPEWIRE_RUNTIME_DIR", "JACK_DEFAULT_SERVER",
        "AUDIODEVICE",          "DISPLAY",
    };
    for (const char* variable : variables) {
        if (std::getenv(variable) != nullptr) {
            return true;
        }
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    char home_config[512];
    if ((config == nullptr || config[0] == 0) &&
        make_path(home_config, sizeof home_config, home, ".config")) {
        config = home_config;
    }
    return path_exists("/dev", "snd") || path_exists("/dev", "dsp") ||
           path_exists(runtime, "pulse/native") || path_exists(runtime, "pipewire-0") ||
           path_exists("/run", "pulse/native") || path_exists("/var/run", "pulse/native") ||
           path_exists("/tmp", "sndio") || folder_has("/dev/shm", "jack", nullptr, false) ||
           path_exists("/etc", "asound.conf") || path_exists(home, ".asoundrc") ||
           names_a_server("/etc/pulse", "client.conf") ||
           folder_has("/etc/pulse/client.conf.d", "", ".conf", true) ||
           names_a_server(config, "pulse/client.conf") ||
           names_a_server(home, ".pulse/client.conf");
}

// Without the library the program runs silently.
bool load_sdl() {
    if (sdl.handle != nullptr) {
        return true;
    }
    if (!audio_output_possible()) {
        return false;
    }
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return false;
    }
    SdlLibrary found{};
    found.handle = handle;
    if (!find_symbol(handle, "SDL_SetHint", &found.set_hint) ||
        !find_symbol(handle, "SDL_InitSubSystem", &found.init_subsystem) ||
        !find_symbol(handle, "SDL_QuitSubSystem", &found.quit_subsystem) ||
        !find_symbol(handle, "SDL_Quit", &found.quit) ||
        !find_symbol(handle, "SDL_OpenAudioDevice", &found.open_audio_device) ||
        !find_symbol(handle, "SDL_PauseAudioDevice", &found.pause_audio_device) ||
        !find_symbol(handle, "SDL_CloseAudioDevice", &found.close_audio_device) ||
        !find_symbol(handle, "SDL_LogSetOutputFunction", &found.log_set_output_function)) {
        dlclose(handle);
        return false;
    }
    sdl = found;
    return true;
}

bool audio_initialised = false;

// Opens the system's default output; the audio libraries' messages go nowhere (they would
// land on the screen). Runs without keeper_lock held: it may take a while.
SDL_AudioDeviceID open_device() {
    if (!audio_initialised) {
        if (!load_sdl()) {
            return 0;
        }
        sdl.log_set_output_function(drop_log_line, nullptr);
        silence_alsa();
        sdl.set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        sdl.set_hint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "KORVANE");
        if (sdl.init_subsystem(SDL_INIT_AUDIO) != 0) {
            return 0;
        }
        audio_initialised = true;
    }
    SDL_AudioSpec want{};
    want.freq = wanted_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = wanted_period;
    want.callback = fill_samples;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device's own format if it must.
    const SDL_AudioDeviceID opened = sdl.open_audio_device(nullptr, 0, &want, &have, 0);
    if (opened == 0) {
        // No device: nothing of the audio library stays running (its device watch wakes).
        sdl.quit_subsystem(SDL_INIT_AUDIO);
        audio_initialised = false;
        return 0;
    }
    sample_rate = have.freq;
    minimum_samples = have.freq * minimum_tone_ms / 1000;
    voice = Voice{};
    samples_played.store(0);
    // What sounds already plays on from here; what has ended is not played late.
    events_read.store(events_written.load(std::memory_order_acquire), std::memory_order_release);
    events_lost.store(false);
    const std::uint64_t request = speaker_request.load(std::memory_order_acquire);
    voice.sequence = static_cast<std::uint32_t>(request >> 32);
    voice.on = (request & speaker_on_bit) != 0;
    const std::uint64_t divisor = request & divisor_mask;
    if (divisor != 0) {
        start_voice(voice.sequence, divisor);
        voice.minimum_left = 0;
    }
    played_until_us = monotonic_us();
    sdl.pause_audio_device(opened, 0);
    return opened;
}

// Called with keeper_lock held; leaves it held.
void set_device(SDL_AudioDeviceID opened) {
    device = opened;
    device_state = opened != 0 ? device_open : device_unavailable;
    audible.store(opened != 0);
}

void close_device_locked() {
    if (device != 0) {
        sdl.close_audio_device(device);
        device = 0;
    }
    audible.store(false);
}

bool speaker_on() {
    return (speaker_request.load(std::memory_order_acquire) & speaker_on_bit) != 0;
}

timespec deadline_after(long long ns) {
    timespec at;
    clock_gettime(CLOCK_REALTIME, &at);
    const long long total = at.tv_nsec + ns;
    at.tv_sec += static_cast<time_t>(total / 1000000000LL);
    at.tv_nsec = static_cast<long>(total % 1000000000LL);
    return at;
}

// The audio keeper: opens the device when a tone is wanted, closes it after a silence.
void* keep_device(void*) {
    pthread_mutex_lock(&keeper_lock);
    while (!keeper_stop) {
        if (device_state == device_closed && tone_wanted) {
            device_state = device_opening;
            tone_wanted = false;
            pthread_mutex_unlock(&keeper_lock);
            const SDL_AudioDeviceID opened = open_device();
            pthread_mutex_lock(&keeper_lock);
            set_device(opened);
            continue;
        }
        if (device_state != device_open) {
            pthread_cond_wait(&keeper_wake, &keeper_lock);
            continue;
        }
        tone_wanted = false;
        const timespec until = deadline_after(idle_close_ns);
        int waited = 0;
        while (!keeper_stop && !tone_wanted && waited == 0) {
            waited = pthread_cond_timedwait(&keeper_wake, &keeper_lock, &until);
        }
        if (!keeper_stop && !tone_wanted && !speaker_on()) {
            close_device_locked();
            device_state = device_closed;
        }
    }
    pthread_mutex_unlock(&keeper_lock);
    return nullptr;
}

// With an X display and no session bus, the audio library's first use of D-Bus starts a bus
// of its own (dbus-launch --autolaunch), whose daemon would outlive the program and serve
// whatever the desktop starts on it later. Sound needs no bus: where none runs, the library is
// told that there is none. Called on the program's thread before any other thread runs.
void keep_the_audio_from_starting_a_bus() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        return;
    }
    char path[512];
    struct stat status;
    if (make_path(path, sizeof path, std::getenv("XDG_RUNTIME_DIR"), "bus") &&
        stat(path, &status) == 0 && S_ISSOCK(status.st_mode)) {
        return; // the user's bus, which the library finds there
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// Called with keeper_lock held, on the program's thread. The keeper keeps the program's own
// signal mask: a program that the audio library starts from it (a sound server, a bus) must
// never inherit blocked signals, or nothing could stop it. A signal that lands on the keeper
// is passed on to the program's thread (terminal_signals), whose waits it must end.
void start_keeper() {
    if (keeper_running) {
        return;
    }
    keep_the_audio_from_starting_a_bus();
    keeper_running = pthread_create(&keeper, nullptr, keep_device, nullptr) == 0;
}

void want_tone() {
    pthread_mutex_lock(&keeper_lock);
    if (device_state != device_unavailable) {
        tone_wanted = true;
        start_keeper();
        pthread_cond_signal(&keeper_wake);
    }
    pthread_mutex_unlock(&keeper_lock);
}

} // namespace

void speaker_open() {
    pthread_mutex_lock(&keeper_lock);
    if (device_state != device_closed) {
        pthread_mutex_unlock(&keeper_lock);
        return;
    }
    device_state = device_opening;
    keep_the_audio_from_starting_a_bus();
    pthread_mutex_unlock(&keeper_lock);
    const SDL_AudioDeviceID opened = open_device();
    pthread_mutex_lock(&keeper_lock);
    set_device(opened);
    if (opened != 0) {
        start_keeper(); // for the close after a silence
    }
    pthread_mutex_unlock(&keeper_lock);
}

void speaker_close() {
    speaker_settle();
    pthread_mutex_lock(&keeper_lock);
    keeper_stop = true;
    pthread_cond_signal(&keeper_wake);
    const bool joining = keeper_running;
    pthread_mutex_unlock(&keeper_lock);
    if (joining) {
        pthread_join(keeper, nullptr);
    }
    pthread_mutex_lock(&keeper_lock);
    close_device_locked();
    if (audio_initialised) {
        sdl.quit();
        audio_initialised = false;
    }
    keeper_running = false;
    keeper_stop = false;
    tone_wanted = false;
    device_state = device_closed;
    pthread_mutex_unlock(&keeper_lock);
}

bool speaker_audible() {
    return audible.load();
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
    stop_pending = false; // the new tone replaces the old one at once
    ++last_sequence;
    note_request((std::uint64_t{last_sequence} << 32) | speaker_on_bit | divisor, monotonic_us());
    want_tone();
}

void speaker_stop() {
    if (!stop_pending) {
        stop_pending = true;
        stop_at_us = monotonic_us();
    }
}

void speaker_settle() {
    if (stop_pending) {
        stop_pending = false;
        const std::uint64_t request = speaker_request.load(std::memory_order_relaxed);
        note_request(request & ~speaker_on_bit, stop_at_us);
    }
}
