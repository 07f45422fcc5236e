// Command service: the system's memory report, started directly (no shell). Returns when it
// has ended or could not be started.
#pragma once

void run_memory_report();
