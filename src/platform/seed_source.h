// Seed source: what makes each run's random draws its own. The clock's seconds alone are the
// same for every pupil who starts a test in the same second; the finer time and a value of the
// run itself are not.
#pragma once

#include <cstdint>

// The current time's nanoseconds past its whole second (0-999999999), as finely as the clock
// tells them.
long seed_fine_time_ns();
// The same all through one run, and another for each other run on this machine or another:
// the process and the machine (the terminal), a random value from the browser (the page).
std::uint64_t seed_run_value();
