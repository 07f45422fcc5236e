// Where the pupil's attention goes, said of a text as it is drawn: the text's visible part,
// without the blanks around it (and without a leading glyph that keeps its cell).
#pragma once

#include "platform/attention.h"

// The attention goes to text as put_text (or put_glyph_text) writes it at row, column.
void attend_text(AttentionKind kind, int row, int column, const char* text);
// The attention goes to text as put_centred writes it on row.
void attend_centred(AttentionKind kind, int row, const char* text);
