// Printing the Guide or the Lesson, line by line under a short header.
#pragma once

#include "reading/viewer.h"

// Leaves the top row blank and the keyboard empty; the caller redraws its screen.
void print_document(Document document);
// The printed form of one store line, into out (at least 80 bytes).
void format_printed_line(Document document, const char* line, char* out);
