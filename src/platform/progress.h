// Progress service: what the pupil's work comes to, told to whoever keeps a record of it beside
// the program (in the page: the school's learning platform, the browser's own warnings). A
// backend with no such keeper does nothing, and knows no name.
#pragma once

// A test has begun: from the shuffle on, until progress_test_ended. subject is 2 when the
// pen names are asked for, 3 the real names; question_count 75 or 150.
void progress_test_started(int subject, int question_count);
// A question of the running test was answered. entry is the Lesson line asked (1-150);
// question_name the name that the question showed, answer the name that the pupil chose,
// right_answer the right one (code page 437 texts); right tells whether the two are the same;
// latency_ms is the time from the question's first drawing to the answer.
void progress_question_answered(int subject, int entry, const char* question_name,
                                const char* answer, const char* right_answer, bool right,
                                long latency_ms);
// The running test reached its score: points right out of question_count, the rating index
// (0-10) of that score, passed when the rating is one that counts as a pass.
void progress_test_scored(int points, int question_count, int rating, bool passed);
// The test no longer runs: it reached its score (shown and dismissed) or was abandoned.
void progress_test_ended();
// Whether the last test's score is one that no saved score sheet holds: true once a test
// reaches a score (Ins's full marks too), false once a sheet of it is saved or when an abandoned
// test leaves no score. A keeper asks before the pupil's page is left while it is true.
void progress_score_unsaved(bool unsaved);
// A score sheet is being saved or printed: true from its announcement, false once it is in its
// file, handed to the printer, or given up. A keeper asks before the page is left in between.
void progress_sheet_output(bool under_way);
// The pupil's family name and first name as the keeper of records knows them, in code page 437,
// each cut to fit its buffer (the sizes count the closing NUL); both empty when there is no
// keeper or it knows no name.
void progress_pupil_name(char* name, int name_size, char* first_name, int first_name_size);
