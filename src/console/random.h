// The program's random numbers: one generator, the same sequence on every machine.
#pragma once

void seed_random(unsigned seed);
// The reseed of a test: the clock's seconds (their low 16 bits), mixed with the finer time and
// the run's own value, so that pupils who start in the same second draw numbers of their own.
// Where both of those are 0 the seed is the seconds' alone.
void seed_random_from_clock();
// 0 to n - 1: r * n / 32768 of the next result r (0-32767).
int random_below(int n);
void reset_random_state();
