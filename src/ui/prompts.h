// The modal prompts: press Space, yes or no, and the printer-trouble notice.
#pragma once

void wait_for_space();
// kind 0 asks "Retourner au Système ?", any other kind whether to abandon the test.
// Returns 0 for yes, non-zero for no.
int confirm_yes_no(int kind);
void show_problems();
