#include "platform/seed_source.h"

#include <climits>
#include <ctime>
#include <unistd.h>

namespace {

// FNV-1a: the machine's name as a number.
std::uint64_t name_hash(const char* name) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char* c = name; *c != 0; ++c) {
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
    }
    return hash;
}

} // namespace

long seed_fine_time_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_nsec;
}

// Two programs of one machine differ by their process; two machines sharing a class folder, by
// their names.
std::uint64_t seed_run_value() {
    static std::uint64_t value = 0;
    static bool known = false;
    if (!known) {
        char host[HOST_NAME_MAX + 1] = {};
        if (gethostname(host, sizeof host - 1) != 0) {
            host[0] = 0;
        }
        value = name_hash(host) ^ (static_cast<std::uint64_t>(getpid()) << 32);
        known = true;
    }
    return value;
}
