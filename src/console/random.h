// The program's random numbers: one generator, the same sequence on every machine.
#pragma once

void seed_random(unsigned seed);
// 0 to n - 1: r * n / 32768 of the next result r (0-32767).
int random_below(int n);
void reset_random_state();
