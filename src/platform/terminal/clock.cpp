#include "platform/clock.h"

#include "platform/terminal/terminal_keyboard.h"
#include "platform/type_ahead.h"

#include <ctime>

long long clock_monotonic_us() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void clock_today(int* day, int* month, int* year) {
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    *day = local.tm_mday;
    *month = local.tm_mon + 1;
    *year = local.tm_year + 1900;
}

long clock_seconds() {
    return static_cast<long>(std::time(nullptr));
}

void clock_wait_ms(int milliseconds) {
    type_ahead_run_query_hook();
    if (milliseconds <= 0) {
        return;
    }
    keyboard_wait_until(clock_monotonic_us() + milliseconds * 1000LL, false);
}
