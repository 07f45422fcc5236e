// Clock service.
#pragma once

void clock_today(int* day, int* month, int* year);
// Current time in whole seconds, for seeding the generator.
long clock_seconds();
// Waits the given number of milliseconds; keys are not looked at.
void clock_wait_ms(int milliseconds);
