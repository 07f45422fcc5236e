// Puts every global of the program back to its start value, so that each run in a test
// starts as the program does.
#pragma once

void reset_program_state();

// Each room resets what it owns.
void reset_reading_state();
void reset_quiz_state();
void reset_record_card_state();
