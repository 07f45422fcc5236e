// One question of a test and the notices written over the answer rows.
#pragma once

// kind 0 right, 1 wrong, 4 abandon question, 5 shuffling, 6 test finished.
void show_answer_notice(int kind);
