// The modal prompts: press Space, yes or no, and the printer-trouble notice.
#pragma once

void wait_for_space();
// The same wait for a notice that sounds after it is drawn: the keys typed since the notice
// appeared are kept, so that a Space typed during its sound answers it (the caller empties the
// keyboard as it draws the notice).
void wait_for_space_after_notice();
enum YesNoQuestion {
    confirm_quit,         // "Retourner au Système ?"
    confirm_abandon_test, // the abandon notice over the answer rows
};
constexpr int answer_yes = 0;
constexpr int answer_no = 1;
// Returns answer_yes or answer_no.
int confirm_yes_no(YesNoQuestion question);
void show_problems();
