// Start of the platform layer: called first thing by the program, before any other service.
#pragma once

void platform_start();
