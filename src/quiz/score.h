// The score of the last test and its rating word.
#pragma once

extern const char* const rating_table[11];
// The lowest rating that counts as a pass where a record of the test is kept: "Moyen".
constexpr int passing_rating = 5;

// The Score screen: the zoom animation, the score line or the no-score notice, then Space.
void show_score();
// The rating index 0-10 of score and question_count.
int rate_score();
// The score line with its rating word, or the no-score notice, boxed on row 12.
void show_rated_score();
// A box growing from the middle of the screen and shrinking back, with rising and falling
// tones; the screen is left as it was found.
void zoom_animation();
