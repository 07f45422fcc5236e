// The modal prompts: press Space, yes or no, and the printer-trouble notice.
#pragma once

void wait_for_space();
// kind 0 asks "Retourner au Système ?", any other kind whether to abandon the test.
constexpr int answer_yes = 0;
constexpr int answer_no = 1;
// Returns answer_yes or answer_no.
int confirm_yes_no(int kind);
void show_problems();
