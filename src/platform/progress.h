// Progress service: what the pupil's work comes to, told to whoever keeps a record of it beside
// the program (in the page: the school's learning platform, the browser's own warnings). A
// backend with no such keeper does nothing.
#pragma once

// A test has begun: from the shuffle on, until progress_test_ended. subject is 2 when the
// pen names are asked for, 3 the real names; question_count 75 or 150.
void progress_test_started(int subject, int question_count);
// The test no longer runs: it reached its score (shown and dismissed) or was abandoned.
void progress_test_ended();
