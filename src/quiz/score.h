// The score of the last test and its rating word.
#pragma once

void show_score();
