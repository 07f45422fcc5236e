// The question screen's answer box and the notices written over its rows: the answers' verdict,
// the abandon prompt, the shuffle and the end of a test.
#pragma once

void draw_answer_box();
// A click on an answer row, from its digit to the box's right edge, types that row's digit.
void declare_answer_zones();
// The notices written over the answer rows; the values index notice_texts, whose entries 2 and 3
// are the blank rows above and below a notice.
enum AnswerNotice {
    notice_right = 0,
    notice_wrong = 1,
    notice_abandon = 4, // the question whether to abandon the test
    notice_shuffling = 5,
    notice_finished = 6, // the test is over
};

// under: a text shown on the row under the notice while its tone plays, then taken away (the
// right name after a wrong answer, where a teacher's settings ask for it); nullptr for none.
void show_answer_notice(AnswerNotice notice, const char* under = nullptr);
