#include "console/random.h"

#include <cstdint>

namespace {

std::uint32_t random_state = 0;

} // namespace

void seed_random(unsigned seed) {
    random_state = seed & 0xFFFF;
}

int random_below(int n) {
    random_state = random_state * 1103515245u + 12345u;
    const std::int32_t r = static_cast<std::int32_t>((random_state >> 16) & 0x7FFF);
    return static_cast<int>(r * n / 32768);
}

void reset_random_state() {
    random_state = 0;
}
