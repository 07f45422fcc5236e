// The score of the last test and its rating word.
#pragma once

extern const char* const rating_table[11];

void show_score();
// The rating index 0-10 of score and question_count; with display 1 it also writes the score
// line (or the no-score notice) on row 12.
int rate_score(int display);
