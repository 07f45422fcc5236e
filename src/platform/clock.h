// Clock service.
#pragma once

void clock_today(int* day, int* month, int* year);
// Current time in whole seconds, for seeding the generator.
long clock_seconds();
// Microseconds on a clock that never jumps, from an arbitrary start.
long long clock_monotonic_us();
// Waits the given number of milliseconds; keys are not looked at.
void clock_wait_ms(int milliseconds);
