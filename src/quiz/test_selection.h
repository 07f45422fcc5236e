// Choosing a test: the subject, then the length.
#pragma once

// Asks the subject (sets test_subject) and the length (sets question_count), then runs the
// test. Escape or F5 at either step returns without a test. Always 0.
int select_test();
