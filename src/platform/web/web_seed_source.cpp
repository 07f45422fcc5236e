// The seed source in the page: the page's finer clock, and a random value from the browser.
#include "platform/seed_source.h"

#include <emscripten.h>

namespace {

// The page's clock, finer than the milliseconds of Date: its start plus the time since.
EM_JS(double, js_fine_time_ms, (), {
    const now = performance.timeOrigin + performance.now();
    return now - Math.floor(now / 1000) * 1000;
});
EM_JS(unsigned, js_random_word, (), {
    const word = new Uint32Array(1);
    crypto.getRandomValues(word);
    return word[0];
});

} // namespace

long seed_fine_time_ns() {
    const long nanoseconds = static_cast<long>(js_fine_time_ms() * 1000000);
    return nanoseconds < 0 ? 0 : nanoseconds > 999999999 ? 999999999 : nanoseconds;
}

std::uint64_t seed_run_value() {
    static std::uint64_t value = 0;
    static bool known = false;
    if (!known) {
        value = static_cast<std::uint64_t>(js_random_word()) << 32 | js_random_word();
        known = true;
    }
    return value;
}
