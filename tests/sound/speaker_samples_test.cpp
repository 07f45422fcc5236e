// Tones, buzz and key clicks as the audio device receives them. SDL's disk driver at 48000 Hz
// and 480-sample periods keeps exact time, so lengths can be checked to one period. And where
// the audio library is loaded at all.
#include "console/display_mode.h"
#include "console/random.h"
#include "console/sounds.h"
#include "platform/clock.h"
#include "platform/terminal/speaker_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int period = 480;

struct Span {
    std::size_t first;
    std::size_t end; // one past the last sample
    std::size_t length() const { return end - first; }
};

std::string temp_path(const char* stem) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + stem + "_" + info->name() + "_" + std::to_string(getpid());
}

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs speaker_open with standard output and error going to a file; returns what was
// written there.
std::string open_speaker_capturing_output() {
    const std::string path = temp_path("speaker_output");
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = dup(1);
    const int saved_err = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 1);
    dup2(file, 2);
    speaker_open();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(file);
    close(saved_out);
    close(saved_err);
    const std::string output = read_whole(path);
    std::remove(path.c_str());
    return output;
}

// Stretches of sound: non-zero samples, with gaps shorter than a millisecond bridged.
std::vector<Span> sound_spans(const std::vector<std::int16_t>& samples) {
    std::vector<Span> spans;
    const std::size_t bridge = rate / 1000;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) {
            continue;
        }
        if (!spans.empty() && i - spans.back().end < bridge) {
            spans.back().end = i + 1;
        } else {
            spans.push_back({i, i + 1});
        }
    }
    return spans;
}

// Positions where the wave rises from negative to positive.
std::vector<std::size_t> rising_edges(const std::vector<std::int16_t>& samples, Span span) {
    std::vector<std::size_t> edges;
    for (std::size_t i = span.first + 1; i < span.end; ++i) {
        if (samples[i - 1] < 0 && samples[i] > 0) {
            edges.push_back(i);
        }
    }
    return edges;
}

double frequency_of(const std::vector<std::int16_t>& samples, Span span) {
    const std::vector<std::size_t> edges = rising_edges(samples, span);
    if (edges.size() < 2) {
        return 0;
    }
    return static_cast<double>(edges.size() - 1) * rate /
           static_cast<double>(edges.back() - edges.front());
}

// Lengths of the runs of one sign inside a span: half-waves of the square wave.
std::vector<std::size_t> half_waves(const std::vector<std::int16_t>& samples, Span span) {
    std::vector<std::size_t> runs;
    std::size_t start = span.first;
    for (std::size_t i = span.first + 1; i <= span.end; ++i) {
        if (i == span.end || (samples[i] > 0) != (samples[start] > 0)) {
            runs.push_back(i - start);
            start = i;
        }
    }
    return runs;
}

// Runs body and returns where the device stood in its samples before and after: where the
// sound must be on the device's clock. (The disk driver sleeps a period after each write, so
// its clock runs a little slower than the wall clock.)
template <typename Body>
Span samples_during(Body body) {
    const long long before = speaker_samples_played();
    body();
    return {static_cast<std::size_t>(before), static_cast<std::size_t>(speaker_samples_played())};
}

// The sound starts in the period after the start and ends in the period after the stop.
void expect_sound_within_a_period(Span sound, Span played) {
    EXPECT_NEAR(static_cast<double>(sound.first), static_cast<double>(played.first), period);
    EXPECT_NEAR(static_cast<double>(sound.end), static_cast<double>(played.end), period);
}

double milliseconds_taken(void (*body)()) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::string describe(const std::vector<Span>& spans) {
    std::string text;
    for (const Span& s : spans) {
        // Appended piece by piece: GCC 12 at -O3 takes "[" + a temporary for an overlapping copy.
        text.append("[").append(std::to_string(s.first)).append(", ");
        text.append(std::to_string(s.length())).append("] ");
    }
    return text;
}

// Each test plays into a sample file of its own through the disk driver.
class SpeakerSamples : public ::testing::Test {
  protected:
    void SetUp() override {
        sample_file_ = temp_path("speaker_samples");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", sample_file_.c_str(), 1);
        EXPECT_EQ(open_speaker_capturing_output(), "") << "the audio libraries' chatter";
        ASSERT_TRUE(speaker_audible());
        set_ui_mode(11);
        set_pause_factor(5);
        seed_random(1);
    }

    void TearDown() override {
        speaker_close();
        std::remove(sample_file_.c_str());
        set_ui_mode(11);
        set_pause_factor(5);
    }

    // Lets the device write a few periods of what follows, closes it and reads the samples.
    std::vector<std::int16_t> played() {
        clock_wait_ms(50);
        speaker_close();
        const std::string bytes = read_whole(sample_file_);
        std::vector<std::int16_t> samples(bytes.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto low = static_cast<unsigned char>(bytes[2 * i]);
            const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
            samples[i] = static_cast<std::int16_t>(low | (high << 8));
        }
        return samples;
    }

  private:
    std::string sample_file_;
};

TEST_F(SpeakerSamples, RightAnswerToneSounds495HzFor500Ms) {
    clock_wait_ms(30);
    double lasted_ms = 0;
    const Span device =
        samples_during([&] { lasted_ms = milliseconds_taken([] { tone(495, 500); }); });
    const std::vector<std::int16_t> samples = played();
    const std::vector<Span> spans = sound_spans(samples);
    ASSERT_EQ(spans.size(), 1u) << describe(spans);
    EXPECT_GE(lasted_ms, 500);
    expect_sound_within_a_period(spans[0], device);
    // The speaker's timer divides 1193181 Hz by 2410: 495.09 Hz.
    EXPECT_NEAR(frequency_of(samples, spans[0]), 495.09, 0.2);
}

TEST_F(SpeakerSamples, BuzzFallsFrom100HzTo41HzIn600Ms) {
    clock_wait_ms(30);
    double lasted_ms = 0;
    const Span device = samples_during([&] { lasted_ms = milliseconds_taken(buzz); });
    const std::vector<std::int16_t> samples = played();
    const std::vector<Span> spans = sound_spans(samples);
    ASSERT_EQ(spans.size(), 1u) << "sixty tones back to back: " << describe(spans);
    EXPECT_GE(lasted_ms, 600);
    expect_sound_within_a_period(spans[0], device);

    // The first and last runs are cut by the start and stop; the others are whole half-waves,
    // each rate / (2 f) samples long, and a falling pitch never shortens them.
    const std::vector<std::size_t> runs = half_waves(samples, spans[0]);
    ASSERT_GE(runs.size(), 4u);
    const double first_hz = rate / (2.0 * static_cast<double>(runs[1]));
    const double last_hz = rate / (2.0 * static_cast<double>(runs[runs.size() - 2]));
    EXPECT_NEAR(first_hz, 100, 2);
    EXPECT_NEAR(last_hz, 41, 1.5);
    for (std::size_t i = 2; i + 1 < runs.size(); ++i) {
        EXPECT_GE(runs[i] + 1, runs[i - 1]) << "half-wave " << i << " rises in pitch";
    }
}

TEST_F(SpeakerSamples, TwentyOneUnitKeyClicksAreAllHeard) {
    // One unit is 200 us x 5: far shorter than the device's 10 ms period.
    for (int i = 0; i < 20; ++i) {
        clock_wait_ms(30);
        key_click(1);
    }
    const std::vector<std::int16_t> samples = played();
    const std::vector<Span> spans = sound_spans(samples);
    ASSERT_EQ(spans.size(), 20u) << describe(spans);
    for (const Span& span : spans) {
        EXPECT_GE(span.length(), static_cast<std::size_t>(rate / 1000 * 4)) << describe(spans);
        EXPECT_LE(span.length(), static_cast<std::size_t>(2 * period)) << describe(spans);
    }
}

// A device whose periods come late, as on a loaded machine (here the disk driver waits 15 ms
// after each 10 ms period): every tone of a quick series still sounds, in its turn.
class LateDeviceSamples : public SpeakerSamples {
  protected:
    void SetUp() override {
        setenv("SDL_DISKAUDIODELAY", "15", 1);
        SpeakerSamples::SetUp();
    }
    void TearDown() override {
        SpeakerSamples::TearDown();
        unsetenv("SDL_DISKAUDIODELAY");
    }
};

// The half-wave of a tone as the speaker's timer makes it, in samples.
double half_wave_of(int frequency) {
    const double played = 1193181.0 / static_cast<double>(1193181 / frequency);
    return rate / (2 * played);
}

TEST_F(LateDeviceSamples, EveryToneOfAQuickSeriesSoundsInItsTurn) {
    // Half-waves at least a sixth apart, so that no tone passes for another.
    const std::vector<int> series = {500, 1000, 1500, 750, 1250, 600, 900, 2000};
    clock_wait_ms(30);
    for (const int frequency : series) {
        tone(frequency, 10);
    }
    const std::vector<std::int16_t> samples = played();
    const std::vector<Span> spans = sound_spans(samples);
    ASSERT_EQ(spans.size(), 1u) << "tones back to back: " << describe(spans);
    // A tone is heard where two half-waves in a row are its own (one alone may be where two
    // tones meet).
    const std::vector<std::size_t> runs = half_waves(samples, spans[0]);
    auto tone_of = [&](std::size_t run) {
        for (const int frequency : series) {
            const double expected = half_wave_of(frequency);
            if (std::abs(static_cast<double>(run) - expected) <= std::max(1.0, expected * 0.06)) {
                return frequency;
            }
        }
        return 0;
    };
    std::vector<int> heard;
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        const int frequency = tone_of(runs[i]);
        if (frequency != 0 && frequency == tone_of(runs[i + 1]) &&
            (heard.empty() || heard.back() != frequency)) {
            heard.push_back(frequency);
        }
    }
    EXPECT_EQ(heard, series);
}

// Pause factor 0 is "no sound": tones, buzzes and key clicks of no length leave the device
// silent, although every tone that does sound lasts a few milliseconds.
TEST_F(SpeakerSamples, PauseFactorZeroWritesSilenceOnly) {
    set_pause_factor(0);
    clock_wait_ms(30);
    tone(495, 500);
    buzz();
    for (int i = 0; i < 20; ++i) {
        key_click(100);
        clock_wait_ms(20);
    }
    const std::vector<std::int16_t> samples = played();
    EXPECT_GE(samples.size(), static_cast<std::size_t>(rate * 4 / 10));
    EXPECT_EQ(sound_spans(samples).size(), 0u) << describe(sound_spans(samples));
}

TEST_F(SpeakerSamples, QuietModeWritesSilenceOnly) {
    set_ui_mode(10);
    tone(495, 500);
    buzz();
    key_click(100);
    const std::vector<std::int16_t> samples = played();
    // 1.2 s of pauses: the device ran all along, and heard nothing.
    EXPECT_GE(samples.size(), static_cast<std::size_t>(rate));
    EXPECT_EQ(sound_spans(samples).size(), 0u);
}

struct NoDeviceCase {
    const char* driver;
    const char* device; // AUDIODEV, the ALSA device SDL asks for
};

// Without a device the program stays silent and keeps its pacing: a tone still lasts its
// length, and nothing of the audio libraries is printed.
TEST(SpeakerWithoutDevice, RunsSilentlyWithTheSamePacing) {
    const NoDeviceCase cases[] = {
        {"korvane-no-such-driver", nullptr},
        {"alsa", "korvane_no_such_device"},
    };
    for (const NoDeviceCase& c : cases) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.device != nullptr) {
            setenv("AUDIODEV", c.device, 1);
        }
        EXPECT_EQ(open_speaker_capturing_output(), "");
        EXPECT_FALSE(speaker_audible());
        set_ui_mode(11);
        set_pause_factor(5);
        const double lasted_ms = milliseconds_taken([] { tone(495, 500); });
        EXPECT_GE(lasted_ms, 500);
        EXPECT_LT(lasted_ms, 1000);
        speaker_close();
        unsetenv("AUDIODEV");
    }
}

bool audio_library_loaded() {
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

struct OutputHint {
    const char* what;
    const char* variable; // set to value, or nullptr
    const char* value;
    const char* file; // made under the case's own folder, or nullptr
    const char* contents;
};

// The audio library is loaded only where sound output can be there, and wherever anything
// points to one: a chosen driver or server, a sound server's socket, an ALSA configuration or
// a sound server's client configuration of the user's. Each case runs in a process of its own,
// which starts with the variables that could point to sound output taken away and with home,
// runtime and configuration folders of its own.
TEST(SpeakerLibrary, LoadedOnlyWhereSoundOutputCanBe) {
    if (audio_library_loaded()) {
        GTEST_SKIP() << "the audio library is already loaded in this process";
    }
    const OutputHint hints[] = {
        {"a driver chosen", "SDL_AUDIODRIVER", "dummy", nullptr, nullptr},
        {"a server named", "PULSE_SERVER", "unix:/nonexistent/native", nullptr, nullptr},
        {"an X display", "DISPLAY", ":99", nullptr, nullptr},
        {"a sound server's socket", nullptr, nullptr, "runtime/pulse/native", ""},
        {"a PipeWire socket", nullptr, nullptr, "runtime/pipewire-0", ""},
        {"an ALSA configuration", nullptr, nullptr, "home/.asoundrc", "pcm.!default null\n"},
        {"a server in the client configuration", nullptr, nullptr, "config/pulse/client.conf",
         "; a comment\n  default-server = tcp:localhost\n"},
        {"nothing", nullptr, nullptr, nullptr, nullptr},
    };
    const char* const taken_away[] = {"SDL_AUDIODRIVER",      "AUDIODEV",
                                      "PULSE_SERVER",         "PIPEWIRE_REMOTE",
                                      "PIPEWIRE_RUNTIME_DIR", "JACK_DEFAULT_SERVER",
                                      "AUDIODEVICE",          "DISPLAY"};
    for (const OutputHint& hint : hints) {
        SCOPED_TRACE(hint.what);
        const std::string root = temp_path("speaker_library");
        for (const char* folder :
             {"", "/home", "/runtime", "/runtime/pulse", "/config", "/config/pulse"}) {
            mkdir((root + folder).c_str(), 0700);
        }
        if (hint.file != nullptr) {
            std::ofstream(root + "/" + hint.file) << hint.contents;
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (const char* variable : taken_away) {
                unsetenv(variable);
            }
            setenv("HOME", (root + "/home").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
            if (hint.variable != nullptr) {
                setenv(hint.variable, hint.value, 1);
            }
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 2);
            speaker_open();
            const bool loaded = audio_library_loaded();
            speaker_close();
            _exit(loaded ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const bool loaded = WEXITSTATUS(status) == 1;
        std::filesystem::remove_all(root);
        if (hint.file == nullptr && hint.variable == nullptr) {
            // Only a machine with no sound output of its own shows that nothing loads it.
            bool machine_has_output = false;
            for (const char* path : {"/dev/snd", "/dev/dsp", "/run/pulse/native",
                                     "/var/run/pulse/native", "/etc/asound.conf", "/tmp/sndio"}) {
                struct stat info;
                machine_has_output = machine_has_output || stat(path, &info) == 0;
            }
            if (machine_has_output) {
                continue;
            }
            EXPECT_FALSE(loaded) << "nothing points to sound output";
        } else {
            EXPECT_TRUE(loaded);
        }
    }
}

} // namespace
