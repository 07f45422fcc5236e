// The question screen's answer box and the notices written over its rows: the answers' verdict,
// the abandon prompt, the shuffle and the end of a test.
#pragma once

void draw_answer_box();
// A click on an answer row, from its digit to the box's right edge, types that row's digit.
void declare_answer_zones();
// kind 0 right, 1 wrong, 4 abandon question, 5 shuffling, 6 test finished.
void show_answer_notice(int kind);
