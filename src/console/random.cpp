#include "console/random.h"

#include "platform/clock.h"
#include "platform/seed_source.h"

#include <cstdint>

namespace {

std::uint32_t random_state = 0;

// A bijection of 64-bit values that spreads every input bit over all output bits, with 0 kept
// as 0 (splitmix64's finaliser).
std::uint64_t spread(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

} // namespace

void seed_random(unsigned seed) {
    random_state = seed & 0xFFFF;
}

// The whole 32-bit state is seeded: 65536 seeds would give two pupils of a class of 30 the
// same test about once in 150 classes.
void seed_random_from_clock() {
    const std::uint64_t fine = static_cast<std::uint64_t>(seed_fine_time_ns());
    const std::uint64_t own = spread(seed_run_value() ^ fine * 0x9E3779B97F4A7C15ULL);
    random_state = (static_cast<std::uint32_t>(clock_seconds()) & 0xFFFF) ^
                   static_cast<std::uint32_t>(own ^ (own >> 32));
}

int random_below(int n) {
    random_state = random_state * 1103515245u + 12345u;
    const std::int32_t r = static_cast<std::int32_t>((random_state >> 16) & 0x7FFF);
    return static_cast<int>(r * n / 32768);
}

void reset_random_state() {
    random_state = 0;
}
