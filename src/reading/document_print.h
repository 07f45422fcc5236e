// Printing the Guide or the Lesson, line by line under a short header.
#pragma once

// document is guide_document or lesson_document. Leaves the top row blank and the keyboard
// empty; the caller redraws its screen.
void print_document(int document);
// The printed form of one store line, into out (at least 80 bytes).
void format_printed_line(int document, const char* line, char* out);
